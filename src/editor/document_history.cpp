#include "editor/document_history.h"

#include "core/message_table.h"

#include <QUndoCommand>
#include <QUndoStack>

#include "model/radio_data.h"

namespace kd52l {

QString StepTitleText(const MessageTable& messages, const StepTitle& title) {
  QString text = messages.Message(title.number);
  const QString a2 = title.a2Message ? messages.Message(title.a2Message) : title.a2;
  text.replace(QLatin1String("%1"), title.a1);
  text.replace(QLatin1String("%2"), a2);
  return text;
}

// One step: the change both ways. The first redo is the push itself, which
// happens after the change was made, so it does nothing.
class DocumentStep : public QUndoCommand {
 public:
  DocumentStep(DocumentHistory& history, const StepTitle& title, DocumentChange change,
               const QString& openKey, const QString& joinKey)
      : QUndoCommand(history.Name(title)),
        title_(title),
        history_(history),
        change_(std::move(change)),
        openKey_(openKey),
        joinKey_(joinKey) {}

  void undo() override {
    ApplyBefore(history_.data_, change_);
    emit history_.Restored(change_, true);
    emit history_.Stepped(text(), title_.number, StepMove::Undone);
  }
  void redo() override {
    if (pushed_) {
      pushed_ = false;
      return;
    }
    ApplyAfter(history_.data_, change_);
    emit history_.Restored(change_, false);
    emit history_.Stepped(text(), title_.number, StepMove::Redone);
  }
  int id() const override { return openKey_.isEmpty() && joinKey_.isEmpty() ? -1 : 1; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const DocumentStep*>(other);
    if (openKey_.isEmpty() || next->joinKey_ != openKey_) return false;
    MergeChange(change_, next->change_);
    history_.joined_ = true;
    // The second stage finishes the step; one that put everything back
    // (an edit cancelled after its first stage) leaves no step at all.
    openKey_.clear();
    if (change_.IsEmpty()) setObsolete(true);
    return true;
  }

  const StepTitle& Title() const { return title_; }

 private:
  StepTitle title_;
  DocumentHistory& history_;
  DocumentChange change_;
  QString openKey_;
  QString joinKey_;
  bool pushed_ = true;
};

DocumentHistory::DocumentHistory(RadioData& data, QObject* parent)
    : QObject(parent), data_(data), stack_(new QUndoStack(this)) {
  stack_->setUndoLimit(kUndoLimit);
}

bool DocumentHistory::Push(const StepTitle& name, const DocumentState& before,
                           const QString& openKey, const QString& joinKey) {
  DocumentChange change = DiffDocument(before, CaptureDocument(data_));
  if (change.IsEmpty()) return false;
  joined_ = false;
  stack_->push(new DocumentStep(*this, name, std::move(change), openKey, joinKey));
  // A new step, not a second stage joining the newest one.
  if (!joined_) emit Stepped(Name(name), name.number, StepMove::Done);
  return true;
}

bool DocumentHistory::Record(const StepTitle& name, const std::function<void()>& change,
                             const QString& openKey, const QString& joinKey) {
  if (depth_ > 0) {
    change();
    return false;
  }
  const DocumentState before = CaptureDocument(data_);
  ++depth_;
  try {
    change();
  } catch (...) {
    --depth_;
    Push(name, before, QString(), QString());
    throw;
  }
  --depth_;
  return Push(name, before, openKey, joinKey);
}

bool DocumentHistory::RecordSince(const StepTitle& name, const DocumentState& before) {
  if (depth_ > 0) return false;
  return Push(name, before, QString(), QString());
}

void DocumentHistory::Clear() {
  stack_->clear();
}

QString DocumentHistory::Name(const StepTitle& title) const {
  if (title.number == 0 || !namer_) return title.a1;
  return namer_(title);
}

void DocumentHistory::Retitle() {
  for (int i = 0; i < stack_->count(); ++i) {
    // The stack hands its steps out read-only; they are this history's own.
    auto* step = const_cast<DocumentStep*>(static_cast<const DocumentStep*>(stack_->command(i)));
    step->setText(Name(step->Title()));
  }
}

void DocumentHistory::Undo() {
  // Never in the middle of recording a step (a dialog of the step is open).
  if (depth_ > 0) return;
  stack_->undo();
}

void DocumentHistory::Redo() {
  if (depth_ > 0) return;
  stack_->redo();
}

}  // namespace kd52l
