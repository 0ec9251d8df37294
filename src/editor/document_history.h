#pragma once
// The document's undo history: a QUndoStack of steps, each holding what one
// user action changed (model/document_state.h). Everything that changes the
// document runs through Record(), which captures the document before and
// after and pushes one step named for the action when anything changed.
// Undo and redo put the records back exactly; the window refreshes and
// selects what changed through the Restored signal.
//
// New, Open and Initialize replace the document and clear the history. The
// snapshot comparison still decides "modified", so undoing back to the saved
// state counts as unmodified.

#include <QObject>
#include <QString>
#include <functional>

#include "model/document_state.h"

class QUndoStack;

namespace kd52l {

class MessageTable;
struct RadioData;

// An undo step's name as a message number with its arguments. The text is
// made when shown, so the names in the Edit menu follow a language switch.
// Argument 2 may itself be a message (a field name), given by its number. A
// title without a number shows `a1` as it is.
struct StepTitle {
  int number = 0;
  QString a1;
  QString a2;
  int a2Message = 0;
  StepTitle() = default;
  StepTitle(const QString& fixed) : a1(fixed) {}  // NOLINT: a fixed text is a title
  StepTitle(int n, QString arg1 = QString(), QString arg2 = QString(), int arg2Message = 0)
      : number(n), a1(std::move(arg1)), a2(std::move(arg2)), a2Message(arg2Message) {}
};

// The text of a step title in the language of `messages`.
QString StepTitleText(const MessageTable& messages, const StepTitle& title);

// How a step came to change the document.
enum class StepMove { Done, Undone, Redone };

class DocumentHistory : public QObject {
  Q_OBJECT
 public:
  static constexpr int kUndoLimit = 500;

  DocumentHistory(RadioData& data, QObject* parent = nullptr);

  QUndoStack* Stack() const { return stack_; }

  // Runs `change` and records what it did as one step named `name`; nothing
  // is recorded when nothing changed. Returns whether a step was pushed. A
  // Record inside another joins the outer step. Work in two stages (the tone
  // editor's type, then its tone) is one step: the first stage leaves the
  // step open under `openKey`, and a next step recorded with the same
  // `joinKey` becomes part of it, while it is the newest step.
  bool Record(const StepTitle& name, const std::function<void()>& change,
              const QString& openKey = QString(), const QString& joinKey = QString());
  // For work that ends later on its own (a transfer): records what changed
  // since `before` was captured as one step.
  bool RecordSince(const StepTitle& name, const DocumentState& before);

  // Forgets every step (the document was replaced).
  void Clear();

  // Makes a step's text from its title (the current language's messages);
  // without one, titles show their number's fixed text.
  void SetNamer(std::function<QString(const StepTitle&)> namer) { namer_ = std::move(namer); }
  QString Name(const StepTitle& title) const;
  // Names every step again: after the language changed.
  void Retitle();

  void Undo();
  void Redo();

 signals:
  // After an undo or redo changed the document: `change` is the step,
  // `undone` whether it was undone (else redone).
  void Restored(const kd52l::DocumentChange& change, bool undone);
  // After a step was recorded as a new step, undone or redone (not when a
  // second stage joined its step): its name in the language shown and its
  // title's message number, for a screen reader's brief notice.
  void Stepped(const QString& name, int number, kd52l::StepMove move);

 private:
  friend class DocumentStep;
  bool Push(const StepTitle& name, const DocumentState& before, const QString& openKey,
            const QString& joinKey);

  RadioData& data_;
  QUndoStack* stack_;
  int depth_ = 0;
  bool joined_ = false;  // the last push joined the newest step
  std::function<QString(const StepTitle&)> namer_;
};

}  // namespace kd52l
