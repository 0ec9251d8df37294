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

struct RadioData;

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
  bool Record(const QString& name, const std::function<void()>& change,
              const QString& openKey = QString(), const QString& joinKey = QString());
  // For work that ends later on its own (a transfer): records what changed
  // since `before` was captured as one step.
  bool RecordSince(const QString& name, const DocumentState& before);

  // Forgets every step (the document was replaced).
  void Clear();

  void Undo();
  void Redo();

 signals:
  // After an undo or redo changed the document: `change` is the step,
  // `undone` whether it was undone (else redone).
  void Restored(const kd52l::DocumentChange& change, bool undone);

 private:
  friend class DocumentStep;
  bool Push(const QString& name, const DocumentState& before, const QString& openKey,
            const QString& joinKey);

  RadioData& data_;
  QUndoStack* stack_;
  int depth_ = 0;
};

}  // namespace kd52l
