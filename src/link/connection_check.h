#pragma once
// The connection check: walks the chain from the computer to the radio step
// by step and says, for the first link that breaks, what was found and what
// to do. The system steps (port, permission, holder, other programs, adapter)
// read the system through a SystemProbe; the line steps talk to the radio
// through a SerialLink: the cable must echo "PROGRAM", the radio must
// answer it and identify itself, and the check ends as a finished transfer
// does (with "END"). It only ever reads: nothing is written to the radio.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "link/port_list.h"
#include "link/system_probe.h"
#include "link/transfer_trace.h"

namespace kd52l {

class MessageTable;
class SerialLink;
struct EditionProfile;

enum class CheckState { Pending, Passed, Failed, Skipped };

enum class CheckStepId { Port, Permission, Holder, OtherPrograms, Adapter, Echo, Radio };

struct CheckStep {
  CheckStepId id;
  QString title;
  CheckState state = CheckState::Pending;
  QString found;   // one line: what was found
  QString advice;  // one line: what to do (may be empty when all is well)
};

// What the radio told about itself.
struct CheckedRadio {
  bool answered = false;  // acknowledged "PROGRAM"
  bool identified = false;
  QString model;
  int bandVariant = -1;
  QString bandName;
  QString version;
  std::optional<bool> hasPassword;
  double roundTripMs = 0;  // one identification exchange, request to last byte
  double wireMs = 0;       // the same exchange's bytes at 9600 baud
  // What an exchange costs beyond its bytes' time on the wire (the adapter's
  // latency, the system's own delays): the mean of the identification and
  // password-block exchanges.
  double overheadMs = 0;
};

struct ConnectionCheckSetup {
  ComPort port;  // number 0: a device given by its path
  // Looks the port up again at every start, so Check Again finds a cable
  // plugged in again or a simulated radio started on a new terminal; `port`
  // then holds what the last start found. Empty: `port` as given.
  std::function<ComPort()> lookUpPort;
  // How the user chooses the port where the check runs: the program's menu
  // path ("Setup > Serial Port", in the current language), the command
  // line's option.
  QString choosePort;
  // How the user runs the check for the other edition's radio (the command
  // line's "--edition b"); empty: the program says to use that edition's
  // program. %1 the edition's letter.
  QString otherEdition;
  const EditionProfile* profile = nullptr;
  // The band of the data the program holds; the radio's band must be this
  // one. Empty: any band of the edition's list.
  std::optional<int> band;
  SystemProbe probe;
  int replyTimeoutMs = 300;  // as a transfer waits for every reply
  int tries = 3;             // as a transfer sends every request
  // Sees every byte of the line steps and what they made of it (--trace);
  // the check sends the password's block request like a read, so the log
  // masks it the same way.
  TransferObserver* observer = nullptr;
};

class ConnectionCheck : public QObject {
  Q_OBJECT
 public:
  ConnectionCheck(const MessageTable& messages, SerialLink& link, ConnectionCheckSetup setup,
                  QObject* parent = nullptr);
  ~ConnectionCheck() override;

  // Runs the system steps at once, then the line steps on the event loop;
  // Finished follows (also when nothing is left for the line).
  void Start();
  // Stops a running check: the port is closed, the steps not done are skipped.
  void Cancel();
  bool Running() const { return running_; }

  const QList<CheckStep>& Steps() const { return steps_; }
  bool AllPassed() const;
  const CheckedRadio& radio() const { return radio_; }
  // The port the last start looked at.
  const ComPort& Port() const { return setup_.port; }

  // The exchanges a read of a radio with every channel in use makes, and the
  // bytes that cross the line for it (both directions, the echo included).
  static int FullReadExchanges();
  static int FullReadLineBytes();
  // The time a full read takes when each exchange costs `overheadMs` beyond
  // its bytes' time on the wire.
  static double PredictFullReadSeconds(double overheadMs);
  static double WireMs(int bytes);

 signals:
  void StepChanged(int index);
  void Finished(bool allPassed);

 private:
  enum class Stage { Idle, Program, Ident, Password, End };

  void RunSystemSteps();
  void StartLine();
  void Send(Stage stage);
  void BytesArrived();
  void TimedOut();
  // What the line gave, for the evaluation and the trace.
  void Received(const QByteArray& bytes);
  void Evaluate(bool timedOut);
  void FinishProgram(bool timedOut, const QByteArray& echo, const QByteArray& reply);
  void FinishIdent(const QByteArray& reply);
  void FinishPassword(const QByteArray& reply);
  void SendEndThenFinish();
  void Finish();
  void SkipRest(const QString& reason);

  CheckStep& Step(CheckStepId id);
  void Set(CheckStepId id, CheckState state, const QString& found, const QString& advice = {});
  QString Msg(int n) const;

  const MessageTable& messages_;
  SerialLink& link_;
  ConnectionCheckSetup setup_;
  QList<CheckStep> steps_;
  CheckedRadio radio_;
  bool traced_ = false;  // the observer was told of the line steps' start
  bool running_ = false;
  Stage stage_ = Stage::Idle;
  QByteArray frame_;
  int replyLength_ = 0;
  int triesLeft_ = 0;
  QByteArray received_;
  QTimer timer_;
  QElapsedTimer clock_;
  bool radioFailed_ = false;  // the identity was refused; "END" still follows
  QMetaObject::Connection arrived_;
};

// The port as the check names it: "COM33 (/dev/ttyUSB0)", "COM99" when no
// device has that number, the device alone when it has no number.
QString CheckedPortName(const ComPort& port);

// "✔", "✘", "–" (and " " while pending).
QString CheckMark(CheckState state);
// "passed", "failed", "skipped", "pending": the words scripts see.
QString CheckStateWord(CheckState state);
// "port", "permission", ... : the names scripts see.
QString CheckStepName(CheckStepId id);

}  // namespace kd52l
