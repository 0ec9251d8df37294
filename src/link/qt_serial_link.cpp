#include "link/qt_serial_link.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>
#endif
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#endif

namespace kd52l {

namespace {

QString Quoted(const QString& text) {
  return QStringLiteral("\"") + text + QStringLiteral("\"");
}

#ifdef Q_OS_UNIX

// True when the group database lists the user in `gid`. The running session
// may still lack the group: that only comes with a new login.
bool UserListedInGroup(gid_t gid) {
  const passwd* pw = ::getpwuid(::getuid());
  if (!pw) return false;
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) return false;
  }
  for (int i = 0; i < count; ++i) {
    if (groups[static_cast<size_t>(i)] == gid) return true;
  }
  return false;
}

QString ProgramOfProcess(qint64 pid, const QString& root) {
  QFile comm(root + QStringLiteral("/proc/%1/comm").arg(pid));
  if (!comm.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

// Under another root (a copy of a system's folders) a process is alive when
// its folder is there.
bool ProcessAlive(qint64 pid, const QString& root) {
  if (pid <= 0) return false;
  if (!root.isEmpty()) return QFileInfo::exists(root + QStringLiteral("/proc/%1").arg(pid));
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

QString LockName(const QString& device) {
  QString name = device;
  if (name.startsWith(QLatin1String("/dev/"))) name = name.mid(5);
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return name;
}

// Serial programs on this platform leave a lock file "LCK..<name>" in one of
// the usual lock folders, the process number on its first line (Qt's own lock
// files add the application and the host on the next lines). A lock whose
// process has gone is stale and does not count.
void FindLockHolder(const QString& device, PortOpenFacts* facts, const QString& root = {}) {
  QStringList names = {LockName(device)};
  const QString real = QFileInfo(root + device).canonicalFilePath();
  if (!real.isEmpty() && LockName(real) != names.first()) names.append(LockName(real));
  const QStringList folders = {
      QStringLiteral("/var/lock"),       QStringLiteral("/run/lock"),
      QStringLiteral("/etc/locks"),      QStringLiteral("/var/spool/locks"),
      QStringLiteral("/var/spool/uucp"), QDir::tempPath()};
  for (const QString& folder : folders) {
    for (const QString& name : names) {
      QFile lock(root + folder + QStringLiteral("/LCK..") + name);
      if (!lock.open(QIODevice::ReadOnly)) continue;
      const QList<QByteArray> lines = lock.readAll().split('\n');
      bool ok = false;
      const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
      if (!ok || !ProcessAlive(pid, root)) continue;
      facts->lockPid = pid;
      facts->lockProgram = ProgramOfProcess(pid, root);
      if (facts->lockProgram.isEmpty())
        facts->lockProgram = QString::fromLocal8Bit(lines.value(1).trimmed());
      return;
    }
  }
}

// The number N of a pseudo-terminal /dev/pts/N (the path without the
// root), -1 for any other device.
int PtyIndex(const QString& path) {
  static const QString prefix = QStringLiteral("/dev/pts/");
  if (!path.startsWith(prefix)) return -1;
  bool ok = false;
  const int index = path.mid(prefix.size()).toInt(&ok);
  return ok ? index : -1;
}

QString ReadLink(const QString& path) {
  char target[4096];
  const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target - 1);
  if (n <= 0) return QString();
  return QFile::decodeName(QByteArray(target, static_cast<qsizetype>(n)));
}

// The pseudo-terminal index a master's open file stands for ("tty-index:"
// in its fdinfo); kNoIndexShown where the system does not say (an older
// kernel, another user's process).
constexpr int kNoIndexShown = -2;
int MasterIndex(const QString& fdinfo) {
  QFile file(fdinfo);
  if (!file.open(QIODevice::ReadOnly)) return kNoIndexShown;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (!line.startsWith("tty-index:")) continue;
    bool ok = false;
    const int index = line.mid(10).trimmed().toInt(&ok);
    return ok ? index : kNoIndexShown;
  }
  return kNoIndexShown;
}

#endif

}  // namespace

QList<ProcessEntry> OtherHoldersOf(const QString& device, const QString& root) {
  QList<ProcessEntry> holders;
#ifdef Q_OS_UNIX
  if (device.isEmpty()) return holders;
  const QString target = QFileInfo(root + device).canonicalFilePath();
  if (target.isEmpty()) return holders;
  struct stat dev {};
  const bool isDevice =
      ::stat(QFile::encodeName(target).constData(), &dev) == 0 && S_ISCHR(dev.st_mode);
  const int ptyIndex = PtyIndex(target.startsWith(root) ? target.mid(root.size()) : target);
  const QDir proc(root + QStringLiteral("/proc"));
  const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  QList<qint64> pids;
  for (const QString& entry : entries) {
    bool isPid = false;
    const qint64 pid = entry.toLongLong(&isPid);
    if (isPid && pid != QCoreApplication::applicationPid()) pids.append(pid);
  }
  std::sort(pids.begin(), pids.end());
  for (const qint64 pid : pids) {
    const QString folder = root + QStringLiteral("/proc/%1").arg(pid);
    // Another user's open files stay closed to this user: nothing to see.
    const QDir fds(folder + QStringLiteral("/fd"));
    bool holds = false;
    bool farEnd = false;
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
      const QString link = fds.filePath(fd);
      const QString to = ReadLink(link);
      if (to.isEmpty() || !to.startsWith(root + QStringLiteral("/dev/"))) continue;
      if (ptyIndex >= 0 && (to == root + QStringLiteral("/dev/ptmx") ||
                            to == root + QStringLiteral("/dev/pts/ptmx"))) {
        // Where the system does not say which terminal a master is, a
        // process holding one and this terminal is taken for its far end.
        const int index = MasterIndex(folder + QStringLiteral("/fdinfo/") + fd);
        if (index == ptyIndex || index == kNoIndexShown) farEnd = true;
        continue;
      }
      if (to == target || QFileInfo(to).canonicalFilePath() == target) {
        holds = true;
        continue;
      }
      // The same device under another name (a second node, a namespace's
      // own /dev): the device numbers tell.
      struct stat st {};
      if (isDevice && ::stat(QFile::encodeName(link).constData(), &st) == 0 &&
          S_ISCHR(st.st_mode) && st.st_rdev == dev.st_rdev)
        holds = true;
    }
    if (!holds || farEnd) continue;
    ProcessEntry entry;
    entry.pid = pid;
    entry.program = ProgramOfProcess(pid, root);
    QFile cmdline(folder + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
      QByteArray bytes = cmdline.read(4096);
      while (bytes.endsWith('\0')) bytes.chop(1);
      bytes.replace('\0', ' ');
      entry.commandLine = QString::fromLocal8Bit(bytes);
    }
    holders.append(entry);
  }
#else
  Q_UNUSED(device);
  Q_UNUSED(root);
#endif
  return holders;
}

QString HoldersText(const QList<ProcessEntry>& holders) {
  QStringList names;
  for (const ProcessEntry& p : holders) {
    names << (p.program.isEmpty() ? QStringLiteral("process %1").arg(p.pid)
                                  : QStringLiteral("%1 (process %2)").arg(p.program).arg(p.pid));
  }
  return names.join(QStringLiteral(", "));
}

PortOpenFacts GatherOpenFacts(const QString& device, QSerialPort::SerialPortError error,
                              const QString& systemText, const QString& root) {
  PortOpenFacts facts;
  facts.device = device;
  facts.systemText = systemText;
#ifdef Q_OS_UNIX
  struct stat st {};
  const QByteArray path = QFile::encodeName(root + device);
  if (::stat(path.constData(), &st) != 0) {
    facts.exists = false;
    return facts;
  }
  facts.isCharacterDevice = S_ISCHR(st.st_mode);
  if (const group* gr = ::getgrgid(st.st_gid))
    facts.ownerGroup = QString::fromLocal8Bit(gr->gr_name);
  if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
    facts.permissionDenied = true;
    facts.userInGroupDatabase = UserListedInGroup(st.st_gid);
    return facts;
  }
  FindLockHolder(device, &facts, root);
  if (facts.lockPid != 0) return facts;
  // A terminal opened for exclusive use refuses everyone else with EBUSY.
  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
  } else if (errno == EBUSY) {
    facts.busy = true;
  }
  // Whatever the open failed with, every program that has the device open
  // is named.
  Q_UNUSED(error);
  facts.holders = OtherHoldersOf(device, root);
  if (!facts.holders.isEmpty()) {
    facts.busy = true;
    facts.busyPid = facts.holders.first().pid;
    facts.busyProgram = facts.holders.first().program;
  }
#else
  facts.exists = error != QSerialPort::DeviceNotFoundError;
  facts.busy = error == QSerialPort::PermissionError;
#endif
  return facts;
}

QString DescribeOpenFailure(const PortOpenFacts& f) {
  const QString dev = f.device;
  if (dev.isEmpty()) {
    return QStringLiteral(
        "No serial port is chosen, or the chosen number belongs to no serial "
        "port of this computer. Choose the port of the programming cable.");
  }
  if (!f.exists) {
    return QStringLiteral(
               "The device %1 is not there: the cable was unplugged or the simulated "
               "radio has stopped. Plug the cable in (or start the simulated radio) and "
               "choose the port again.")
        .arg(dev);
  }
  if (!f.isCharacterDevice) return QStringLiteral("%1 is not a serial port device.").arg(dev);
  if (f.permissionDenied) {
    if (f.ownerGroup.isEmpty()) {
      return QStringLiteral(
                 "This user is not allowed to use %1. Ask the administrator for "
                 "access to the serial port.")
          .arg(dev);
    }
#ifdef Q_OS_UNIX
    const QString user = CurrentUserName();
#else
    const QString user;
#endif
    if (f.userInGroupDatabase) {
      return QStringLiteral(
                 "This user is not allowed to use %1 yet: the device belongs to the group "
                 "%2. The user has been added to that group, but the change takes effect "
                 "only after logging out and in again.")
          .arg(dev, Quoted(f.ownerGroup));
    }
    // The installed package's device rule opens the common USB programming
    // cables to the user at the seat; a cable plugged in before the package
    // was installed gets it when plugged in again.
    return QStringLiteral(
               "This user is not allowed to use %1: the device belongs to the group %2. "
               "Add the user to that group (for example: sudo usermod -aG %3 %4), then "
               "log out and in again. When the program is installed from its package, "
               "a common USB programming cable needs no group: its device rule "
               "(60-kd52l-cable.rules) gives the logged-in user access once the cable "
               "is unplugged and plugged in again.")
        .arg(dev, Quoted(f.ownerGroup), f.ownerGroup,
             user.isEmpty() ? QStringLiteral("$USER") : user);
  }
  if (f.lockPid != 0) {
    if (f.lockPid == QCoreApplication::applicationPid()) {
      return QStringLiteral("The port %1 is already open in this program.").arg(dev);
    }
    const QString who = f.lockProgram.isEmpty()
                            ? QStringLiteral("process %1").arg(f.lockPid)
                            : QStringLiteral("%1 (process %2)").arg(f.lockProgram).arg(f.lockPid);
    return QStringLiteral(
               "The port %1 is in use by another program: %2 holds its lock. Close that "
               "program and try again.")
        .arg(dev, who);
  }
  if (f.busy) {
    QString who;
    if (!f.holders.isEmpty()) {
      who = QStringLiteral(": ") + HoldersText(f.holders);
    } else if (f.busyPid != 0) {
      who = f.busyProgram.isEmpty()
                ? QStringLiteral(" (process %1)").arg(f.busyPid)
                : QStringLiteral(": %1 (process %2)").arg(f.busyProgram).arg(f.busyPid);
    }
    return QStringLiteral(
               "The port %1 is in use by another program%2. Close that program and try "
               "again.")
        .arg(dev, who);
  }
  return QStringLiteral("The port %1 could not be opened: %2.").arg(dev, f.systemText);
}

QtSerialLink::QtSerialLink(QObject* parent) : SerialLink(parent) {
  connect(&port_, &QSerialPort::readyRead, this, &SerialLink::BytesArrived);
  connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    // A device that went away (cable pulled, terminal hung up) leaves a dead
    // handle behind that reports the same error on every pass of the event
    // loop; closing it stops that, and the transfer's time-out takes over.
    if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && port_.isOpen()) {
      if (e == QSerialPort::ReadError && LineStillThere()) {
        // A read that found nothing: the bytes it was woken for were dropped
        // by a buffer clear in between (leftovers of an earlier transfer
        // cleared just before a request). The port is fine; closing it here
        // would silently swallow every later request.
        port_.clearError();
        return;
      }
      // The device is gone and its setting with it.
      lowLatencySet_ = false;
      changedLatency_ = false;
      port_.close();
    }
  });
}

bool QtSerialLink::LineStillThere() const {
#ifdef Q_OS_UNIX
  pollfd fd{static_cast<int>(port_.handle()), POLLIN, 0};
  if (::poll(&fd, 1, 0) < 0) return false;
  return (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
#else
  return false;
#endif
}

QtSerialLink::~QtSerialLink() {
  Close();
}

bool QtSerialLink::Open(const QString& device, QString* reason) {
  Close();
  if (device.isEmpty()) {
    if (reason) *reason = DescribeOpenFailure(PortOpenFacts{});
    return false;
  }
  port_.setPortName(device);
  port_.setBaudRate(QSerialPort::Baud9600);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
#ifdef Q_OS_UNIX
  // Another program's lock file is honoured even where QSerialPort would
  // take it for stale because it is not in Qt's own format.
  PortOpenFacts held;
  held.device = device;
  FindLockHolder(device, &held);
  if (held.lockPid != 0 && held.lockPid != QCoreApplication::applicationPid()) {
    if (reason) *reason = DescribeOpenFailure(held);
    return false;
  }
  // A program that reads the port without a lock or exclusive use (a
  // terminal program, `cat`) would take the radio's replies half-way through
  // the transfer: the port counts as in use by it.
  held.holders = OtherHoldersOf(device);
  if (!held.holders.isEmpty()) {
    held.busy = true;
    if (reason) *reason = DescribeOpenFailure(held);
    return false;
  }
#endif
  // QSerialPort takes the port's lock file; the terminal is in addition
  // claimed for exclusive use, so a program that ignores lock files cannot
  // open it and steal bytes in the middle of a transfer either.
  if (!port_.open(QIODevice::ReadWrite)) {
    const QSerialPort::SerialPortError error = port_.error();
    const QString text = port_.errorString();
    port_.clearError();
    if (reason) *reason = DescribeOpenFailure(GatherOpenFacts(device, error, text));
    return false;
  }
#if defined(Q_OS_UNIX) && defined(TIOCEXCL)
  ::ioctl(static_cast<int>(port_.handle()), TIOCEXCL);
#endif
  AskForLowLatency();
  return true;
}

// Every exchange with the radio is a short request and a short reply, so
// what counts is how soon each byte is handed on, not throughput: a USB
// adapter that gathers bytes for several milliseconds before passing them on
// makes a full read take several times as long. The driver's low-latency
// mode asks it to hand on at once; the setting belongs to the device, so the
// old one is put back on closing.
void QtSerialLink::AskForLowLatency() {
  lowLatencySet_ = false;
  changedLatency_ = false;
#if defined(Q_OS_LINUX) && defined(TIOCGSERIAL) && defined(ASYNC_LOW_LATENCY)
  const int fd = static_cast<int>(port_.handle());
  serial_struct serial{};
  if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return;  // not a serial driver: nothing to do
  if (serial.flags & ASYNC_LOW_LATENCY) {
    lowLatencySet_ = true;  // already on: nothing to put back
    return;
  }
  serial.flags |= ASYNC_LOW_LATENCY;
  changedLatency_ = ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
  lowLatencySet_ = changedLatency_;
#endif
}

void QtSerialLink::RestoreLatency() {
#if defined(Q_OS_LINUX) && defined(TIOCGSERIAL) && defined(ASYNC_LOW_LATENCY)
  const bool changed = changedLatency_;
  lowLatencySet_ = false;
  changedLatency_ = false;
  if (!changed) return;
  const int fd = static_cast<int>(port_.handle());
  serial_struct serial{};
  if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return;
  serial.flags &= ~ASYNC_LOW_LATENCY;
  ::ioctl(fd, TIOCSSERIAL, &serial);
#endif
}

void QtSerialLink::Close() {
  if (port_.isOpen()) {
    RestoreLatency();
#if defined(Q_OS_UNIX) && defined(TIOCNXCL)
    ::ioctl(static_cast<int>(port_.handle()), TIOCNXCL);
#endif
    port_.close();
  }
}

bool QtSerialLink::IsOpen() const {
  return port_.isOpen();
}

void QtSerialLink::ClearBuffers() {
  if (port_.isOpen()) port_.clear(QSerialPort::AllDirections);
}

void QtSerialLink::Write(const QByteArray& bytes) {
  if (!port_.isOpen()) return;
  port_.write(bytes);
  // Hands the bytes to the system now instead of on the next pass of the
  // event loop; never waits for the line.
  port_.flush();
}

qint64 QtSerialLink::BytesAvailable() const {
  return port_.isOpen() ? port_.bytesAvailable() : 0;
}

QByteArray QtSerialLink::ReadAll() {
  return port_.isOpen() ? port_.readAll() : QByteArray();
}

}  // namespace kd52l
