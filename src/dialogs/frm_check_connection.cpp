#include "dialogs/frm_check_connection.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/compare_texts.h"
#include "core/message_table.h"
#include "dialogs/accessibility.h"
#include "dialogs/apply_language.h"
#include "dialogs/dialog_messages.h"
#include "link/link_messages.h"
#include "link/qt_serial_link.h"

namespace kd52l {

namespace {

QColor MarkColour(CheckState state) {
  switch (state) {
    case CheckState::Passed:
      return QColor(0x1B, 0x7F, 0x2A);
    case CheckState::Failed:
      return QColor(0xB0, 0x1C, 0x1C);
    default:
      break;
  }
  return QColor(0x60, 0x60, 0x60);
}

// The lines under a step's title (what was found, what to do) hang under the
// title's text: a line that wraps keeps that indent, in either language. A
// step keeps its colour when selected, so a failed step stays red.
class StepDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int kTitleRole = Qt::UserRole + 1;
  static constexpr int kLinesRole = Qt::UserRole + 2;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    // A light tint marks the selection, on which the step's colour reads.
    const QColor base = opt.palette.color(QPalette::Base);
    const QColor mark = opt.palette.color(QPalette::Highlight);
    const QColor tint((base.red() * 3 + mark.red()) / 4, (base.green() * 3 + mark.green()) / 4,
                      (base.blue() * 3 + mark.blue()) / 4);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
      opt.palette.setColor(g, QPalette::Highlight, tint);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QTextDocument doc;
    Fill(doc, index, opt, opt.rect.width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = opt.palette;
    // The step's own colour, selected or not.
    const QVariant colour = index.data(Qt::ForegroundRole);
    context.palette.setColor(QPalette::Text, colour.isValid() ? colour.value<QBrush>().color()
                                                              : opt.palette.color(QPalette::Text));
    painter->save();
    painter->translate(opt.rect.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), opt.rect.size()));
    doc.documentLayout()->draw(painter, context);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int width = opt.widget ? opt.widget->width() - 24 : 560;
    QTextDocument doc;
    Fill(doc, index, opt, width);
    return QSize(width, static_cast<int>(std::ceil(doc.size().height())));
  }

 private:
  static void Fill(QTextDocument& doc, const QModelIndex& index, const QStyleOptionViewItem& opt,
                   int width) {
    doc.setDefaultFont(opt.font);
    doc.setDocumentMargin(2);
    doc.setTextWidth(width);
    const QString title = index.data(kTitleRole).toString();
    const QStringList lines = index.data(kLinesRole).toStringList();
    QTextCursor cursor(&doc);
    cursor.insertText(title);
    // The indent is the width of the mark and its spaces, so the lines
    // below start where the title's words start.
    const qreal indent = QFontMetricsF(opt.font).horizontalAdvance(title.left(3));
    for (const QString& line : lines) {
      QTextBlockFormat format;
      format.setLeftMargin(indent);
      cursor.insertBlock(format);
      cursor.insertText(line);
    }
  }
};

}  // namespace

FrmCheckConnection::FrmCheckConnection(const MessageTable& messages, ConnectionCheckSetup setup,
                                       QWidget* parent)
    : QDialog(parent), messages_(messages), link_(std::make_unique<QtSerialLink>()) {
  if (setup.lookUpPort) setup.port = setup.lookUpPort();
  const QString portName = CheckedPortName(setup.port);
  portName_ = portName;
  check_ = std::make_unique<ConnectionCheck>(messages, *link_, std::move(setup));
  setObjectName(QStringLiteral("FrmCheckConnection"));
  setWindowTitle(PlainCaption(messages.Message(kMsgCheckConnectionMenu)).remove(QChar(0x2026)));

  LabelPort = new QLabel(messages.Message(kMsgCheckConnectionRunning).arg(portName), this);
  LabelPort->setWordWrap(true);
  BarBusy = new QProgressBar(this);
  BarBusy->setRange(0, 0);
  BarBusy->setTextVisible(false);
  BarBusy->setMaximumHeight(8);
  BarBusy->setAccessibleName(LabelPort->text());

  ListSteps = new QListWidget(this);
  ListSteps->setWordWrap(true);
  ListSteps->setSelectionMode(QAbstractItemView::SingleSelection);
  ListSteps->setAccessibleName(
      PlainCaption(messages.Message(kMsgCheckConnectionMenu)).remove(QChar(0x2026)));
  ListSteps->setSpacing(3);
  ListSteps->setItemDelegate(new StepDelegate(ListSteps));
  // Rows are as high as their wrapped text at the list's width.
  ListSteps->setResizeMode(QListView::Adjust);
  ListSteps->setUniformItemSizes(false);
  for (int i = 0; i < check_->Steps().size(); ++i) {
    auto* item = new QListWidgetItem(ListSteps);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }

  CommandAgain = new QPushButton(messages.Message(kMsgCheckAgain), this);
  CommandCancel = new QPushButton(messages.Message(kMsgCancel), this);
  CommandClose = new QPushButton(messages.Message(kMsgCompareClose), this);
  for (QPushButton* b : {CommandAgain, CommandCancel, CommandClose})
    b->setAccessibleName(PlainCaption(b->text()));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CommandAgain);
  buttons->addStretch();
  buttons->addWidget(CommandCancel);
  buttons->addWidget(CommandClose);
  auto* column = new QVBoxLayout(this);
  column->addWidget(LabelPort);
  column->addWidget(BarBusy);
  column->addWidget(ListSteps, 1);
  column->addLayout(buttons);

  connect(check_.get(), &ConnectionCheck::StepChanged, this, &FrmCheckConnection::ShowStep);
  connect(check_.get(), &ConnectionCheck::Finished, this, [this] {
    TellResult();
    ShowRunning(false);
  });
  connect(CommandAgain, &QPushButton::clicked, this, &FrmCheckConnection::StartCheck);
  connect(CommandCancel, &QPushButton::clicked, this, [this] { check_->Cancel(); });
  connect(CommandClose, &QPushButton::clicked, this, &QDialog::reject);

  ApplyLanguage(this, messages);
  resize(620, 440);
  for (int i = 0; i < check_->Steps().size(); ++i) ShowStep(i);
  ShowRunning(false);
  // Starts once the window is on the screen, so the user sees it work.
  QTimer::singleShot(0, this, &FrmCheckConnection::StartCheck);
}

FrmCheckConnection::~FrmCheckConnection() {
  check_->Cancel();
}

void FrmCheckConnection::StartCheck() {
  if (check_->Running()) return;
  ShowRunning(true);
  check_->Start();
  if (!check_->Running()) ShowRunning(false);
}

void FrmCheckConnection::reject() {
  // Escape or the close box while the check runs stops it first.
  check_->Cancel();
  QDialog::reject();
}

void FrmCheckConnection::ShowRunning(bool running) {
  // Each start looks the port up again.
  portName_ = CheckedPortName(check_->Port());
  // While it runs the label says so; afterwards it names the port checked.
  LabelPort->setText(running ? messages_.Message(kMsgCheckConnectionRunning).arg(portName_)
                             : portName_);
  BarBusy->setVisible(running);
  CommandAgain->setEnabled(!running);
  CommandCancel->setVisible(running);
  CommandClose->setVisible(!running);
  if (running) {
    CommandCancel->setDefault(true);
  } else {
    CommandClose->setDefault(true);
    CommandClose->setFocus();
  }
}

void FrmCheckConnection::TellResult() {
  QStringList failed;
  QStringList others;
  for (int i = 0; i < ListSteps->count(); ++i) {
    const QString heard = ListSteps->item(i)->data(Qt::AccessibleTextRole).toString().trimmed();
    (check_->Steps()[i].state == CheckState::Failed ? failed : others) << heard;
  }
  CommandClose->setAccessibleDescription((failed + others).join(QLatin1Char('\n')));
}

void FrmCheckConnection::ShowStep(int index) {
  const CheckStep& step = check_->Steps()[index];
  QListWidgetItem* item = ListSteps->item(index);
  QString text = CheckMark(step.state) + QStringLiteral("  ") + step.title;
  if (!step.found.isEmpty()) text += QStringLiteral("\n      ") + step.found;
  if (!step.advice.isEmpty()) text += QStringLiteral("\n      ") + step.advice;
  item->setText(text);
  item->setData(StepDelegate::kTitleRole,
                CheckMark(step.state) + QStringLiteral("  ") + step.title);
  QStringList lines;
  for (const QString& line : {step.found, step.advice})
    if (!line.isEmpty()) lines << line;
  item->setData(StepDelegate::kLinesRole, lines);
  item->setForeground(MarkColour(step.state));
  // A screen reader says the state in words, not the mark.
  item->setData(Qt::AccessibleTextRole, step.title + QStringLiteral(": ") +
                                            CheckStateWord(step.state) + QStringLiteral(". ") +
                                            step.found + QLatin1Char(' ') + step.advice);
  if (step.state == CheckState::Failed && ListSteps->currentRow() < 0)
    ListSteps->setCurrentRow(index);
}

}  // namespace kd52l
