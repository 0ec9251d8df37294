#pragma once
// The recovery copy: closing the main window does not ask about unsaved
// changes, so the program keeps them instead. At exit (and when the desktop
// ends the program at log-out) the unsaved document is written silently into
// the per-user folder; the next start offers to restore it, once.

#include <QDateTime>
#include <QString>
#include <optional>

#include "model/edition_profile.h"

namespace kd52l {

struct RadioData;

// Where the edition keeps its recovery copy (both editions share the
// per-user folder, each has its own copy): `folder` + "/unsaved-<edition>.dat".
QString RecoveryCopyPath(const EditionProfile& profile, const QString& folder);
// The same in the per-user folder.
QString RecoveryCopyPath(const EditionProfile& profile);

// Writes `data` as a data file to `path` when it holds unsaved changes; a
// document without changes writes nothing. True when a copy was written. A
// copy that cannot be written is no error the user could act on at exit:
// false, and nothing else happens. `data` is not changed.
bool WriteRecoveryCopy(const RadioData& data, const QString& path);

// When the copy at `path` was written; nullopt when there is none.
std::optional<QDateTime> RecoveryCopyTime(const QString& path);

// Puts the copy's records into `data`: the document is then untitled
// ("new.dat") and counts as modified (the snapshot stays what it was). False,
// with `data` unchanged, when the copy cannot be read or is not this
// edition's data.
bool RestoreRecoveryCopy(RadioData& data, const QString& path);

// Removes the copy (it is offered once).
void RemoveRecoveryCopy(const QString& path);

}  // namespace kd52l
