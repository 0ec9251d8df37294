#include "dialogs/apply_language.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

#include "core/core_messages.h"
#include "core/message_table.h"
#include "dialogs/accessibility.h"
#include "dialogs/dialog_messages.h"

namespace kd52l {

namespace {

bool IsNumber(const QString& text) {
  bool ok = false;
  text.trimmed().toInt(&ok);
  return ok;
}

int TagOf(const QObject* o, const char* property) {
  return LeadingNumber(o->property(property).toString());
}

void SetCaption(QObject* o, const QString& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    b->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
    g->setTitle(text);
  } else if (auto* l = qobject_cast<QLabel*>(o)) {
    l->setText(text);
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    a->setText(text);
  } else if (auto* m = qobject_cast<QMenu*>(o)) {
    m->setTitle(text);
  } else if (auto* w = qobject_cast<QWidget*>(o)) {
    w->setWindowTitle(text);
  }
}

// Menu entries: the number is in the tag, or still in the caption.
void TranslateMenuAction(QAction* a, const MessageTable& m) {
  const QString tag = a->property(kTagProperty).toString();
  if (IsNumber(tag)) {
    a->setText(m.Message(tag.toInt()));
  } else if (IsNumber(a->text())) {
    a->setProperty(kTagProperty, a->text().trimmed());
    a->setText(m.Message(a->text().toInt()));
  }
}

// Tool tips: like menus, the first translation keeps the number in "tipTag".
void TranslateToolTip(QObject* o, const MessageTable& m) {
  auto tip = [&]() {
    if (auto* a = qobject_cast<QAction*>(o)) return a->toolTip();
    if (auto* w = qobject_cast<QWidget*>(o)) return w->toolTip();
    return QString();
  };
  int n = TagOf(o, kTipTagProperty);
  if (n <= 0 && IsNumber(tip())) {
    n = tip().toInt();
    o->setProperty(kTipTagProperty, n);
  }
  if (n <= 0) return;
  // Tool tips share their numbers with menu captions, access keys and all.
  if (auto* a = qobject_cast<QAction*>(o)) {
    a->setToolTip(ToolTipText(m.Message(n)));
  } else if (auto* w = qobject_cast<QWidget*>(o)) {
    w->setToolTip(ToolTipText(m.Message(n)));
  }
}

}  // namespace

QString ToolTipText(const QString& caption) {
  static const QRegularExpression kTrailingKey(
      QStringLiteral("\\s*[(（]&[^&][)）](?=\\s*(…|\\.\\.\\.)?\\s*$)"));
  QString text = caption;
  text.remove(kTrailingKey);
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
      ++i;  // "&&" is one "&", "&x" is "x"
    } else if (text[i] == QLatin1Char('&')) {
      continue;  // a marker with nothing after it
    }
    out += text[i];
  }
  return out;
}

int LeadingNumber(const QString& text) {
  const QString t = text.trimmed();
  int i = 0;
  while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i;
  return i == 0 ? 0 : t.left(i).toInt();
}

void SetTag(QObject* object, int messageNumber) {
  object->setProperty(kTagProperty, QString::number(messageNumber));
}

void SetTipTag(QObject* object, int messageNumber) {
  object->setProperty(kTipTagProperty, QString::number(messageNumber));
}

void ApplyLanguageFont(QWidget* window, const MessageTable& m) {
  // One font for the window; children inherit it. Setting the font it already
  // has changes nothing.
  const QString fontName = m.Message(kMsgFontName);
  bool sizeOk = false;
  const double fontSize = m.Message(kMsgFontSize).toDouble(&sizeOk);
  if (!fontName.isEmpty() || (sizeOk && fontSize > 0)) {
    QFont font = window->font();
    if (!fontName.isEmpty()) font.setFamily(fontName);
    if (sizeOk && fontSize > 0) font.setPointSizeF(fontSize);
    window->setFont(font);
  }
}

void ApplyLanguage(QWidget* window, const MessageTable& m) {
  if (const int tag = TagOf(window, kTagProperty); tag > 0) window->setWindowTitle(m.Message(tag));

  ApplyLanguageFont(window, m);
  // The lists say their chosen entry, in the language's words.
  SetNameWithValuePattern(m.Message(kMsgNameWithValue));
  SpeakListValues(window);

  for (QObject* o : window->findChildren<QObject*>()) {
    if (auto* a = qobject_cast<QAction*>(o)) {
      if (a->isSeparator()) continue;
      if (a->property("toolbarButton").toBool()) {
        TranslateToolTip(a, m);
      } else {
        TranslateMenuAction(a, m);
      }
    } else if (auto* menu = qobject_cast<QMenu*>(o)) {
      // A submenu's caption is its menu action's caption.
      TranslateMenuAction(menu->menuAction(), m);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
      for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        if (const int t = TagOf(page, kTagProperty); t > 0) tabs->setTabText(i, m.Message(t));
        if (const int t = TagOf(page, kTipTagProperty); t > 0) tabs->setTabToolTip(i, m.Message(t));
      }
    } else if (qobject_cast<QLabel*>(o)) {
      const QString tag = o->property(kTagProperty).toString();
      if (IsNumber(tag)) static_cast<QLabel*>(o)->setText(m.Message(tag.toInt()));
    } else if (qobject_cast<QWidget*>(o) && !qobject_cast<QToolBar*>(o)) {
      if (const int t = TagOf(o, kTagProperty); t > 0) SetCaption(o, m.Message(t));
      TranslateToolTip(o, m);
    }
  }
}

void SetOkCancelCaptions(QWidget* window, const MessageTable& m) {
  if (auto* ok = window->findChild<QAbstractButton*>("CommandOK")) ok->setText(m.Message(kMsgOk));
  if (auto* cancel = window->findChild<QAbstractButton*>("CommandCancel"))
    cancel->setText(m.Message(kMsgCancel));
}

QHBoxLayout* MakeOkCancelRow(QDialog* dialog, QPushButton** ok, QPushButton** cancel) {
  *ok = new QPushButton(dialog);
  (*ok)->setObjectName("CommandOK");
  (*ok)->setDefault(true);
  *cancel = new QPushButton(dialog);
  (*cancel)->setObjectName("CommandCancel");
  QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(*ok);
  row->addWidget(*cancel);
  return row;
}

void SetCloseHelpCaptions(QWidget* window, const MessageTable& m) {
  if (auto* c = window->findChild<QAbstractButton*>("CommandClose"))
    c->setText(m.Builtin(BuiltinText::CloseCaption));
  if (auto* h = window->findChild<QAbstractButton*>("CommandHelp"))
    h->setText(m.Builtin(BuiltinText::HelpCaption));
}

}  // namespace kd52l
