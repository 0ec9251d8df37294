#include "app/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <cmath>

#include "app/app_messages.h"
#include "app/focus_keeper.h"
#include "app/main_window_icons.h"
#include "app/qt_translations.h"
#include "app/startup_clock.h"
#include "app/window_position.h"
#include "core/app_context.h"
#include "core/channel_tsv.h"
#include "core/factory_test.h"
#include "core/file_commands.h"
#include "core/radio_backup.h"
#include "core/recent_files.h"
#include "core/record_text.h"
#include "core/recovery_copy.h"
#include "core/settings_file.h"
#include "core/settings_keys.h"
#include "core/ui.h"
#include "dialogs/accessibility.h"
#include "dialogs/apply_language.h"
#include "dialogs/frm_about.h"
#include "dialogs/frm_auto_test.h"
#include "dialogs/frm_backups.h"
#include "dialogs/frm_check_connection.h"
#include "dialogs/frm_com_set.h"
#include "dialogs/frm_compare.h"
#include "dialogs/frm_csv_import.h"
#include "dialogs/frm_emg.h"
#include "dialogs/frm_language.h"
#include "dialogs/frm_model.h"
#include "dialogs/frm_option.h"
#include "dialogs/frm_pass_word.h"
#include "dialogs/frm_print_list.h"
#include "dialogs/frm_progress.h"
#include "dialogs/frm_repeaters_near.h"
#include "dialogs/frm_scan.h"
#include "dialogs/transfer_windows.h"
#include "editor/channel_grid.h"
#include "editor/document_history.h"
#include "files/snapshot.h"
#include "link/connection_log.h"
#include "link/link_messages.h"
#include "link/port_list.h"
#include "link/qt_serial_link.h"
#include "link/radio_commands.h"
#include "link/transfer_engine.h"
#include "link/transfer_trace.h"
#include "model/band_plan.h"
#include "model/channel_rows.h"
#include "model/option_record.h"
#include "print/print_commands.h"

namespace kd52l {

namespace {

enum class Shown { Yes, Hidden, EditionB, Factory };

struct MenuItem {
  const char* name;
  int caption;  // message number; 0 for a separator
  QKeySequence shortcut;
  Shown shown;
  void (FrmMain::*handler)();
};

struct ToolbarItem {
  const char* key;   // nullptr for a separator
  int tip;           // message number of the tool tip; 0 for none
  const char* menu;  // the menu entry whose command the button runs
};

const ToolbarItem kToolbar[] = {
    {"TNewFile", kMsgMnuFileNew, "mnuFileNew"},
    {"TOpenFile", kMsgMnuFileOpen, "mnuFileOpen"},
    {"TSaveFile", kMsgMnuFileSave, "mnuFileSave"},
    {nullptr, 0, nullptr},
    {"TCommRead", kMsgMnuProRead, "mnuProRead"},
    {"TCommPort", 0, "MnuSetCom"},
    {"TCommWrite", kMsgMnuProWrite, "MnuProWrite"},
    {nullptr, 0, nullptr},
    {nullptr, 0, nullptr},
    {"CHCut", kMsgMnuCHCut, "MnuCHCut"},
    {"CHCopy", kMsgMnuCHCopy, "MnuCHCopy"},
    {"CHPaste", kMsgMnuCHPaste, "MnuCHPaste"},
    {"CHDelete", kMsgMnuCHDelete, "MnuCHDelete"},
    {nullptr, 0, nullptr},
    {"TOpt", kMsgMnuViewSetMode, "MnuViewSetMode"},
    {nullptr, 0, nullptr},
    {"TAbout", kMsgMnuHelpAbout, "MnuHelpAbout"},
};

}  // namespace

FrmMain::FrmMain(AppContext& app, QWidget* parent)
    : QMainWindow(parent), app_(app), recoveryPath_(kd52l::RecoveryCopyPath(app.profile)) {
  setObjectName("frmMain");
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The toolbar and status bar are the window's own: no context menu may hide
  // them behind the View menu's back.
  setContextMenuPolicy(Qt::NoContextMenu);
  InstallAccessibleCheckMarks();
  // The language's font before any child exists: each child is laid out once,
  // in the font it shows with.
  ApplyLanguageFont(this, app_.messages);

  clientArea = new QWidget(this);
  clientArea->setObjectName("clientArea");
  setCentralWidget(clientArea);
  clientArea->installEventFilter(this);

  Image1 = new QLabel(clientArea);
  Image1->setObjectName("Image1");
  Image1->setAutoFillBackground(true);
  Image1->setBackgroundRole(QPalette::Window);

  // The document's undo history belongs to the window: the grid's edits,
  // the row commands, Read, the dialogs and the band change are its steps.
  history_ = new DocumentHistory(app_.data, this);
  history_->SetNamer(
      [this](const StepTitle& title) { return StepTitleText(app_.messages, title); });
  MSFlexGrid1 = new ChannelGrid(app_, *history_, clientArea);
  rows_ = std::make_unique<ChannelRowCommands>(app_, *history_, MSFlexGrid1->Texts(), *MSFlexGrid1);
  MSFlexGrid1->onChannelCommandsEnabled = [this](bool on) { EnableChannelCommands(on); };
  StartupMark("grid");

  BuildMenus();
  StartupMark("menus");
  BuildToolBar();
  BuildStatusBar();
  StartupMark("toolbar and status bar");
  WireCommands();
  FillRecentFiles();
  EnableChannelCommands(false);
  // Menus, dialogs and file dialogs give the focus back where it was.
  focusKeeper_ = new FocusKeeper(this, MSFlexGrid1);
  focusKeeper_->WatchActions();
  StartupMark("commands");
  Form_Load();
  StartupMark("form loaded");
}

void FrmMain::WireCommands() {
  FileCommandHooks fileHooks;
  fileHooks.commitGridEdit = [this] { SaveOldGridData(); };
  fileHooks.fileUsed = [this](const QString& path) {
    auto store = OpenUserSettings();
    SaveRecentFiles(*store, app_.profile.edition,
                    AddRecentFile(LoadRecentFiles(*store, app_.profile.edition), path));
    FillRecentFiles();
  };
  fileHooks.showListByData = [this] {
    if (replacingDocument_) History().Clear();
    ShowListByData();
  };
  files_ = std::make_unique<FileCommands>(app_, fileHooks);

  link_ = new QtSerialLink(this);
  const QString settings = SettingsFilePath(app_.folder);
  engine_ = new TransferEngine(
      app_, *link_, [settings](int n) { return DevicePathForPort(n, settings); }, 300, this);
  // Every transfer is logged in memory, so the log of the one that failed
  // is there when the user decides to report it.
  connectionLog_ = std::make_unique<TransferLog>(kConnectionLogTransfers);
  // Kept in the per-user folder too: the log of a transfer that failed is
  // still there to save after the program was closed and started again.
  connectionLog_->KeepIn(StoredConnectionLogPath(app_.profile.edition));
  engine_->SetTraceObserver(connectionLog_.get());
  radio_ = MakeRadioCommandsWithWindows(app_, *engine_, this);
  radio_->hooks.saveOldGridData = [this] { SaveOldGridData(); };
  radio_->hooks.askUnsavedChanges = [this] { AskUnsavedChanges(); };
  radio_->hooks.takeSnapshot = [this] { TakeSnapshot(app_.data); };
  radio_->hooks.showListByData = [this] { ShowListByData(); };
  radio_->hooks.showModelInfo = [this] {
    // Opened once the transfer's own event handling has returned.
    QTimer::singleShot(0, this, [this] {
      FrmEMG dialog(app_, this);
      dialog.exec();
    });
  };
  radio_->SetVerifyAfterWrite(MnuProVerify->isChecked());
  radio_->SetVerifyAfterRead(MnuProVerifyRead->isChecked());
  radio_->SetBackupFolder(BackupFolder());
  factoryTest_ = std::make_unique<FactoryTest>();
  print_ = std::make_unique<PrintCommands>(
      app_, [this] { SaveOldGridData(); }, this);

  // Undo and redo: a step that changed more than channel records (band,
  // options, information) needs the full refresh; then the grid shows and
  // selects what changed.
  DocumentHistory& history = History();
  connect(&history, &DocumentHistory::Restored, this, [this](const DocumentChange& change, bool) {
    if (change.OnlyChannels()) {
      MSFlexGrid1->ShowChannels(change.channels);
    } else {
      ShowListByData();
    }
    MSFlexGrid1->SelectChannels(change.channels);
  });
  QUndoStack* stack = history.Stack();
  connect(stack, &QUndoStack::indexChanged, this, &FrmMain::UpdateUndoActions);
  connect(stack, &QUndoStack::cleanChanged, this, &FrmMain::UpdateUndoActions);
  // The model-information read ends on its own while the window stays usable:
  // only what it changed outside the channels becomes its step.
  connect(engine_, &TransferEngine::TransferFinished, this, [this](int mode, bool) {
    if (mode != kTransferInfo || !infoReadStart_) return;
    DocumentState before = std::move(*infoReadStart_);
    infoReadStart_.reset();
    before.channels = app_.data.channels;
    History().RecordSince(StepTitle(kMsgStepReadModelInformation), before);
  });
  UpdateUndoActions();
}

void FrmMain::UpdateUndoActions() {
  if (!undoAction) return;
  const QUndoStack* stack = History().Stack();
  auto caption = [this](bool can, const QString& step, int withStep, int plain) {
    return can ? app_.messages.Message(withStep).replace(QLatin1String("%1"), step)
               : app_.messages.Message(plain);
  };
  undoAction->setText(
      caption(stack->canUndo(), stack->undoText(), kMsgUndoCaption, kMsgMnuEditUndo));
  redoAction->setText(
      caption(stack->canRedo(), stack->redoText(), kMsgRedoCaption, kMsgMnuEditRedo));
  undoAction->setEnabled(stack->canUndo());
  redoAction->setEnabled(stack->canRedo());
  // Every change, undo and redo moves the stack.
  UpdateUnsavedMark();
}

void FrmMain::Undo() {
  // An open editor closes without storing: its choice was never a step.
  if (MSFlexGrid1->OpenEditor()) {
    MSFlexGrid1->CancelEdit();
    return;
  }
  History().Undo();
}

void FrmMain::Redo() {
  MSFlexGrid1->CancelEdit();
  History().Redo();
}

void FrmMain::AskUnsavedChanges() {
  // Before a read replaces the data: offer to save them; every answer goes on.
  if (!IsDataModified(app_.data)) return;
  if (app_.ui.Show(app_.messages.MsgSection(9001), UiButtons::YesNoCancel, UiIcon::Warning) ==
      UiAnswer::Yes) {
    files_->mnuFileSave_Click();
    UpdateUnsavedMark();
  }
}

FrmMain::~FrmMain() {
  // Closing the window moves the focus one last time; nothing may call back
  // into a half-destroyed window.
  MSFlexGrid1->onChannelCommandsEnabled = nullptr;
  // The undo stack empties itself as it goes, with signals.
  History().Stack()->disconnect(this);
  History().disconnect(this);
  engine_->disconnect(this);
  engine_->SetTraceObserver(nullptr);
  clock_->stop();
  Form_Unload();
}

// ---- Building the window ------------------------------------------------------

void FrmMain::BuildMenus() {
  auto menu = [this](const char* name, int caption) {
    QMenu* m = menuBar()->addMenu(QString::number(caption));
    m->setObjectName(QLatin1String(name));
    return m;
  };
  mnuFile = menu("mnuFile", kMsgFileMenu);
  MnuModel = menu("MnuModel", kMsgMnuModel);
  MnuCHEdit = menu("MnuCHEdit", kMsgMnuCHEdit);
  mnuEdit = menu("mnuEdit", kMsgMnuEdit);
  MnuSet = menu("MnuSet", kMsgMnuSet);
  mnuPro = menu("mnuPro", kMsgMnuPro);
  MnuView = menu("MnuView", kMsgMnuView);
  MnuHelp = menu("MnuHelp", kMsgMnuHelp);

  auto add = [this](QMenu* m, const MenuItem& item) {
    QAction* a = nullptr;
    if (item.caption == 0) {
      a = m->addSeparator();
    } else {
      // The caption starts as the message number; translating the window
      // turns it into the text.
      a = new QAction(QString::number(item.caption), this);
      m->addAction(a);
      if (!item.shortcut.isEmpty()) a->setShortcut(item.shortcut);
      if (item.handler) connect(a, &QAction::triggered, this, item.handler);
    }
    a->setObjectName(QLatin1String(item.name));
    switch (item.shown) {
      case Shown::Yes:
        a->setVisible(true);
        break;
      case Shown::Hidden:
        a->setVisible(false);
        break;
      case Shown::EditionB:
        a->setVisible(app_.profile.languageMenuVisible);
        break;
      case Shown::Factory:
        a->setVisible(app_.factoryTestEnabled);
        break;
    }
    return a;
  };

  const QKeySequence none;
  mnuFileNew = add(mnuFile, {"mnuFileNew", kMsgMnuFileNew, QKeySequence(Qt::CTRL | Qt::Key_N),
                             Shown::Yes, &FrmMain::mnuFileNew_Click});
  mnuFileOpen = add(mnuFile, {"mnuFileOpen", kMsgMnuFileOpen, QKeySequence(Qt::CTRL | Qt::Key_O),
                              Shown::Yes, &FrmMain::mnuFileOpen_Click});
  mnuFileSave = add(mnuFile, {"mnuFileSave", kMsgMnuFileSave, QKeySequence(Qt::CTRL | Qt::Key_S),
                              Shown::Yes, &FrmMain::mnuFileSave_Click});
  mnuFileSaveAs = add(mnuFile, {"mnuFileSaveAs", kMsgMnuFileSaveAs, none, Shown::Yes,
                                &FrmMain::mnuFileSaveAs_Click});
  mnuFileImport = add(mnuFile, {"mnuFileImport", kMsgMnuFileImport, none, Shown::Yes,
                                &FrmMain::mnuFileImport_Click});
  mnuFileExport = add(mnuFile, {"mnuFileExport", kMsgMnuFileExport, none, Shown::Yes,
                                &FrmMain::mnuFileExport_Click});
  mnuFileBackups = add(mnuFile, {"mnuFileBackups", kMsgBackupsMenu, none, Shown::Yes,
                                 &FrmMain::mnuFileBackups_Click});
  mnuFileCompare = add(mnuFile, {"mnuFileCompare", kMsgCompareMenu, none, Shown::Yes,
                                 &FrmMain::mnuFileCompare_Click});
  mnuFileNear =
      add(mnuFile, {"mnuFileNear", kMsgNearMenu, none, Shown::Yes, &FrmMain::mnuFileNear_Click});
  {
    // The data files last opened or saved; filled each time it opens.
    mnuFileRecentMenu = new QMenu(QString::number(kMsgRecentFilesMenu), this);
    mnuFileRecentMenu->setObjectName(QStringLiteral("mnuFileRecentMenu"));
    mnuFileRecent = mnuFile->addMenu(mnuFileRecentMenu);
    mnuFileRecent->setObjectName(QStringLiteral("mnuFileRecent"));
    connect(mnuFileRecentMenu, &QMenu::aboutToShow, this, &FrmMain::FillRecentFiles);
  }
  {
    // Printing: each command commits the open grid edit first.
    add(mnuFile, {"mnuFilePrintBar", 0, none, Shown::Yes, nullptr});
    auto printEntry = [&](const char* name, int caption, QKeySequence keys,
                          void (PrintCommands::*command)()) {
      QAction* a = add(mnuFile, {name, caption, keys, Shown::Yes, nullptr});
      connect(a, &QAction::triggered, this, [this, command] { (print_.get()->*command)(); });
      return a;
    };
    printPreviewAction =
        printEntry("mnuFilePrintPreview", kMsgPrintPreview, none, &PrintCommands::PrintPreview);
    printAction = printEntry("mnuFilePrintDocument", kMsgPrint, QKeySequence(Qt::CTRL | Qt::Key_P),
                             &PrintCommands::Print);
    exportPdfAction =
        printEntry("mnuFileExportPdf", kMsgExportPdf, none, &PrintCommands::ExportPdf);
  }
  mnuFileBar0 = add(mnuFile, {"mnuFileBar0", 0, none, Shown::Hidden, nullptr});
  mnuFilePrint = add(mnuFile, {"mnuFilePrint", kMsgMnuFilePrint, none, Shown::Hidden,
                               &FrmMain::mnuFilePrint_Click});
  mnuFileBar1 = add(mnuFile, {"mnuFileBar1", 0, none, Shown::Yes, nullptr});
  mnuFileExit =
      add(mnuFile, {"mnuFileExit", kMsgMnuFileExit, none, Shown::Yes, &FrmMain::mnuFileExit_Click});

  MnuModelInfo = add(
      MnuModel, {"MnuModelInfo", kMsgMnuModelInfo, none, Shown::Yes, &FrmMain::MnuModelInfo_Click});

  MnuCHCut = add(MnuCHEdit, {"MnuCHCut", kMsgMnuCHCut, QKeySequence(Qt::CTRL | Qt::Key_X),
                             Shown::Yes, &FrmMain::MnuCHCut_Click});
  MnuCHCopy = add(MnuCHEdit, {"MnuCHCopy", kMsgMnuCHCopy, QKeySequence(Qt::CTRL | Qt::Key_C),
                              Shown::Yes, &FrmMain::MnuCHCopy_Click});
  MnuCHPaste = add(MnuCHEdit, {"MnuCHPaste", kMsgMnuCHPaste, QKeySequence(Qt::CTRL | Qt::Key_V),
                               Shown::Yes, &FrmMain::MnuCHPaste_Click});
  // Rows copied in another program (a spreadsheet): always the system
  // clipboard's text, whatever the program's own clipboard holds.
  MnuCHPasteText =
      add(MnuCHEdit, {"MnuCHPasteText", kMsgPasteFromOtherPrograms,
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), Shown::Yes, nullptr});
  connect(MnuCHPasteText, &QAction::triggered, this, [this] { rows_->PasteText(); });
  MnuCHDelete = add(MnuCHEdit, {"MnuCHDelete", kMsgMnuCHDelete, QKeySequence(Qt::Key_Delete),
                                Shown::Yes, &FrmMain::MnuCHDelete_Click});

  {
    // Reordering and sorting, with the row commands they belong to.
    add(MnuCHEdit, {"MnuCHOrderBar", 0, none, Shown::Yes, nullptr});
    auto entry = [&](const char* name, int caption, QKeySequence keys,
                     std::function<void()> command) {
      QAction* a = add(MnuCHEdit, {name, caption, keys, Shown::Yes, nullptr});
      connect(a, &QAction::triggered, this, command);
      return a;
    };
    moveUpAction = entry("MnuCHMoveUp", kMsgMnuCHMoveUp, QKeySequence(Qt::ALT | Qt::Key_Up),
                         [this] { rows_->Move(-1); });
    moveDownAction = entry("MnuCHMoveDown", kMsgMnuCHMoveDown, QKeySequence(Qt::ALT | Qt::Key_Down),
                           [this] { rows_->Move(1); });
    insertChannelAction = entry("MnuCHInsert", kMsgMnuCHInsert, QKeySequence(Qt::Key_Insert),
                                [this] { rows_->InsertEmpty(); });
    deleteCloseGapAction =
        entry("MnuCHDeleteCloseGap", kMsgMnuCHDeleteCloseGap,
              QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { rows_->DeleteClosingGap(); });
    sortByFrequencyAction = entry("MnuCHSortFrequency", kMsgMnuCHSortFrequency, none,
                                  [this] { rows_->Sort(ChannelSortKey::RxFrequency); });
    sortByNameAction = entry("MnuCHSortName", kMsgMnuCHSortName, none,
                             [this] { rows_->Sort(ChannelSortKey::Name); });
    // Undo and Redo head the Edit menu.
    undoAction = add(mnuEdit, {"mnuEditUndo", kMsgMnuEditUndo, QKeySequence(Qt::CTRL | Qt::Key_Z),
                               Shown::Yes, &FrmMain::Undo});
    redoAction = add(mnuEdit, {"mnuEditRedo", kMsgMnuEditRedo, QKeySequence(Qt::CTRL | Qt::Key_Y),
                               Shown::Yes, &FrmMain::Redo});
    // The captions change with the step; the language pass knows them by tag.
    SetTag(undoAction, kMsgMnuEditUndo);
    SetTag(redoAction, kMsgMnuEditRedo);
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    add(mnuEdit, {"mnuEditUndoBar", 0, none, Shown::Yes, nullptr});
  }
  mnuEditCH = add(mnuEdit, {"mnuEditCH", kMsgMnuEditCH, none, Shown::Hidden, nullptr});
  MnuViewSetMode = add(mnuEdit, {"MnuViewSetMode", kMsgMnuViewSetMode, none, Shown::Yes,
                                 &FrmMain::MnuViewSetMode_Click});
  MnuViewRadio = add(mnuEdit, {"MnuViewRadio", kMsgMnuViewRadio, none, Shown::Hidden, nullptr});
  MnuViewDTMF = add(mnuEdit, {"MnuViewDTMF", kMsgMnuViewDTMF, none, Shown::Hidden, nullptr});
  MnuView2Tone = add(mnuEdit, {"MnuView2Tone", kMsgMnuView2Tone, none, Shown::Hidden, nullptr});
  MnuView5Tone = add(mnuEdit, {"MnuView5Tone", kMsgMnuView5Tone, none, Shown::Hidden, nullptr});
  MnuViewScan =
      add(mnuEdit, {"MnuViewScan", kMsgMnuViewScan, none, Shown::Yes, &FrmMain::MnuViewScan_Click});
  MnuViewAlert = add(mnuEdit, {"MnuViewAlert", kMsgMnuViewAlert, none, Shown::Hidden, nullptr});
  MnuCommBook = add(mnuEdit, {"MnuCommBook", kMsgMnuCommBook, none, Shown::Hidden, nullptr});
  MnuEMg = add(mnuEdit, {"MnuEMg", kMsgMnuEMg, none, Shown::Yes, &FrmMain::MnuEMg_Click});
  mnuTestData = add(mnuEdit, {"mnuTestData", kMsgMnuTestData, none, Shown::Hidden, nullptr});

  MnuSetCom =
      add(MnuSet, {"MnuSetCom", kMsgMnuSetCom, none, Shown::Yes, &FrmMain::MnuSetCom_Click});
  MnuSetLanguage = add(MnuSet, {"MnuSetLanguage", kMsgMnuSetLanguage, none, Shown::EditionB,
                                &FrmMain::MnuSetLanguage_Click});
  MnuSetInit =
      add(MnuSet, {"MnuSetInit", kMsgMnuSetInit, none, Shown::Yes, &FrmMain::MnuSetInit_Click});

  mnuProRead =
      add(mnuPro, {"mnuProRead", kMsgMnuProRead, none, Shown::Yes, &FrmMain::mnuProRead_Click});
  MnuProWrite =
      add(mnuPro, {"MnuProWrite", kMsgMnuProWrite, none, Shown::Yes, &FrmMain::MnuProWrite_Click});
  MnuProPassWord = add(mnuPro, {"MnuProPassWord", kMsgMnuProPassWord, none, Shown::Yes,
                                &FrmMain::MnuProPassWord_Click});
  {
    // The step-by-step check of the chain to the radio on the chosen port.
    QAction* check =
        add(mnuPro, {"MnuProCheckConnection", kMsgCheckConnectionMenu, none, Shown::Yes, nullptr});
    connect(check, &QAction::triggered, this, [this] {
      app_.FinishPortCheck();
      ConnectionCheckSetup setup;
      // Looked up at every start: Check Again finds a cable plugged in again
      // or a simulated radio started on a new terminal.
      setup.lookUpPort = [this] {
        ComPort port;
        port.number = app_.comPort;
        port.devicePath = DevicePathForPort(app_.comPort, SettingsFilePath(app_.folder));
        return port;
      };
      // Where the port is chosen, in the menu's own words.
      setup.choosePort =
          PlainCaption(MnuSet->title()) + QStringLiteral(" > ") + PlainCaption(MnuSetCom->text());
      setup.profile = &app_.profile;
      // The check's exchange goes into the connection log like a transfer's.
      setup.observer = connectionLog_.get();
      FrmCheckConnection dialog(app_.messages, std::move(setup), this);
      dialog.exec();
    });
  }
  {
    // Off by default, as the radio's own write is; remembered per user.
    add(mnuPro, {"MnuProVerifyBar", 0, none, Shown::Yes, nullptr});
    MnuProVerify = add(mnuPro, {"MnuProVerify", kMsgVerifyAfterWrite, none, Shown::Yes, nullptr});
    MnuProVerify->setCheckable(true);
    MnuProVerify->setChecked(OpenUserSettings()->value(kVerifyAfterWriteKey, false).toBool());
    connect(MnuProVerify, &QAction::toggled, this, &FrmMain::MnuProVerify_Click);
    // Reading twice doubles the read's time: off by default, remembered per user.
    MnuProVerifyRead =
        add(mnuPro, {"MnuProVerifyRead", kMsgVerifyAfterRead, none, Shown::Yes, nullptr});
    MnuProVerifyRead->setCheckable(true);
    MnuProVerifyRead->setChecked(OpenUserSettings()->value(kVerifyAfterReadKey, false).toBool());
    connect(MnuProVerifyRead, &QAction::toggled, this, [this](bool checked) {
      radio_->SetVerifyAfterRead(checked);
      OpenUserSettings()->setValue(kVerifyAfterReadKey, checked);
    });
  }

  MnuViewToolBar = add(MnuView, {"MnuViewToolBar", kMsgMnuViewToolBar, none, Shown::Yes,
                                 &FrmMain::MnuViewToolBar_Click});
  MnuViewStatusBar = add(MnuView, {"MnuViewStatusBar", kMsgMnuViewStatusBar, none, Shown::Yes,
                                   &FrmMain::MnuViewStatusBar_Click});
  MnuViewToolBar->setCheckable(true);
  MnuViewStatusBar->setCheckable(true);
  {
    // Per user, off by default: the caption then stays exactly as it always
    // was.
    MnuViewUnsavedMark =
        add(MnuView, {"MnuViewUnsavedMark", kMsgShowUnsavedInTitle, none, Shown::Yes, nullptr});
    MnuViewUnsavedMark->setCheckable(true);
    MnuViewUnsavedMark->setChecked(OpenUserSettings()->value(kShowUnsavedKey, false).toBool());
    connect(MnuViewUnsavedMark, &QAction::toggled, this, &FrmMain::MnuViewUnsavedMark_Click);
  }

  MnuHelpContent = add(MnuHelp, {"MnuHelpContent", kMsgMnuHelpContent, none, Shown::Hidden,
                                 &FrmMain::MnuHelpContent_Click});
  MnuHelpConnectionLog = add(MnuHelp, {"MnuHelpConnectionLog", kMsgSaveConnectionLog, none,
                                       Shown::Yes, &FrmMain::MnuHelpConnectionLog_Click});
  MnuHelpAbout = add(
      MnuHelp, {"MnuHelpAbout", kMsgMnuHelpAbout, none, Shown::Yes, &FrmMain::MnuHelpAbout_Click});
  MnuHelpAutoTest = add(MnuHelp, {"MnuHelpAutoTest", kMsgMnuHelpAutoTest, none, Shown::Factory,
                                  &FrmMain::MnuHelpAutoTest_Click});
}

void FrmMain::BuildToolBar() {
  tbToolBar = new QToolBar(clientArea);
  tbToolBar->setObjectName("tbToolBar");
  tbToolBar->setMovable(false);
  tbToolBar->setFloatable(false);
  // Laid out by SizeControls rather than by a dock area: it paints its own ground.
  tbToolBar->setAutoFillBackground(true);
  tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const int icon = style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, tbToolBar);
  tbToolBar->setIconSize(QSize(std::max(icon, 20), std::max(icon, 20)));
  for (const ToolbarItem& item : kToolbar) {
    if (!item.key) {
      tbToolBar->addSeparator();
      continue;
    }
    const QString key = QLatin1String(item.key);
    auto* a = new QAction(ToolbarIcon(key), QString(), this);
    a->setObjectName(key);
    a->setProperty("key", key);
    // Translating the window gives toolbar buttons their tool tips by number.
    a->setProperty("toolbarButton", true);
    if (item.tip > 0) SetTipTag(a, item.tip);
    connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
    tbToolBar->addAction(a);
    toolbarButtons_.insert(key, a);
  }
}

void FrmMain::BuildStatusBar() {
  sbStatusBar = new QStatusBar(clientArea);
  sbStatusBar->setObjectName("sbStatusBar");
  sbStatusBar->setSizeGripEnabled(false);
  sbStatusBar->setAutoFillBackground(true);
  statusPanel_ = new QLabel(QStringLiteral("Status"), sbStatusBar);
  statusPanel_->setObjectName("sbStatusBarPanel1");
  datePanel_ = new QLabel(sbStatusBar);
  datePanel_->setObjectName("sbStatusBarPanel2");
  timePanel_ = new QLabel(sbStatusBar);
  timePanel_->setObjectName("sbStatusBarPanel3");
  for (QLabel* l : {statusPanel_, datePanel_, timePanel_}) l->setContentsMargins(6, 0, 6, 0);
  // The clock ticks every second; a screen reader reads it when asked rather
  // than hearing every tick.
  MakeQuietLabel(datePanel_, app_.messages.Message(kMsgDatePanel));
  MakeQuietLabel(timePanel_, app_.messages.Message(kMsgTimePanel));
  datePanel_->setAlignment(Qt::AlignCenter);
  timePanel_->setAlignment(Qt::AlignCenter);
  sbStatusBar->addWidget(statusPanel_, 1);
  sbStatusBar->addPermanentWidget(datePanel_);
  sbStatusBar->addPermanentWidget(timePanel_);
  // The date and time panels keep themselves current.
  clock_ = new QTimer(this);
  clock_->setObjectName("sbStatusBarClock");
  clock_->setInterval(1000);
  connect(clock_, &QTimer::timeout, this, &FrmMain::UpdateDateTime);
  clock_->start();
  UpdateDateTime();
}

void FrmMain::UpdateDateTime() {
  const QDateTime now = QDateTime::currentDateTime();
  // The date in the program's language, as the rest of the window.
  const QLocale locale = LanguageLocale(app_.messages.LanguageNumber());
  datePanel_->setText(locale.toString(now.date(), QLocale::ShortFormat));
  timePanel_->setText(locale.toString(now.time(), QStringLiteral("HH:mm:ss")));
}

QAction* FrmMain::ToolbarButton(const QString& key) const {
  return toolbarButtons_.value(key);
}

QList<QAction*> FrmMain::ToolbarItems() const {
  return tbToolBar->actions();
}

// ---- Load and unload ----------------------------------------------------------

void FrmMain::Form_Load() {
  factoryTest_->active = false;
  // The help file is not shipped; the factory entry only where the test is enabled.
  MnuHelpContent->setVisible(false);
  MnuHelpAutoTest->setVisible(app_.factoryTestEnabled);
  Image1->lower();

  ApplyLanguage(this, app_.messages);
  NameControls();
  UpdateUndoActions();
  MnuViewToolBar->setChecked(true);
  MnuViewStatusBar->setChecked(true);

  // Position in twips, converted with the primary screen's logical dpi. The
  // stored rectangle is the frame the user saw; it is kept on a screen that is
  // there now, and the whole screen (the first start's default) is maximized.
  QScreen* primary = QGuiApplication::primaryScreen();
  const double dpi = primary ? primary->logicalDotsPerInchX() : 96.0;
  QList<QRect> areas;
  if (primary) areas.append(primary->availableGeometry());
  for (QScreen* s : QGuiApplication::screens())
    if (s != primary) areas.append(s->availableGeometry());
  const QRect avail = areas.isEmpty() ? QRect(0, 0, 1024, 768) : areas.front();
  auto store = OpenUserSettings();
  const TwipsRect pos = LoadWindowPosition(
      *store, {0, 0, PixelsToTwips(avail.width(), dpi), PixelsToTwips(avail.height(), dpi)});
  const WindowPlacement placement =
      FitWindowFrame(QRect(TwipsToPixels(pos.left, dpi), TwipsToPixels(pos.top, dpi),
                           TwipsToPixels(pos.width, dpi), TwipsToPixels(pos.height, dpi)),
                     areas);
  loadedFrame_ = placement.normal;
  // move() places the frame; resize() sizes the inside, which is the frame
  // less the window manager's decorations. Those are known only once the
  // window is framed: the last run's are assumed, and the inside is fitted
  // again when the real ones arrive (FitInsideToFrame).
  assumedDecoration_ = LoadFrameDecoration(*store);
  move(placement.normal.topLeft());
  resize(placement.normal.size() - assumedDecoration_);
  if (placement.maximized) setWindowState(windowState() | Qt::WindowMaximized);

  MSFlexGrid1->InitGridSetup();
  ShowListByData();
  SizeControls();
  // The grid is where the user starts: it has the focus when the window shows.
  MSFlexGrid1->setFocus(Qt::OtherFocusReason);
}

void FrmMain::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

void FrmMain::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // Close the other windows first, the most recently opened first.
  const auto tops = QApplication::topLevelWidgets();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (*it != this && (*it)->isVisible()) (*it)->close();
  }
  if (!isMinimized()) {
    // The frame as the user sees it; a maximized window stores its screen's
    // area, which the next start maximizes again.
    const double dpi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
    QRect g = isMaximized() && screen() ? screen()->availableGeometry() : frameGeometry();
    const QSize decoration = frameGeometry().size() - geometry().size();
    // Closed before the window manager framed it: the frame is the inside
    // with the decorations it was sized for.
    if (!isMaximized() && decoration.width() <= 0 && decoration.height() <= 0)
      g.setSize(geometry().size() + assumedDecoration_);
    auto store = OpenUserSettings();
    SaveWindowPosition(*store, {PixelsToTwips(g.x(), dpi), PixelsToTwips(g.y(), dpi),
                                PixelsToTwips(g.width(), dpi), PixelsToTwips(g.height(), dpi)});
    // The decorations of this window manager, for the next start's first size.
    if (!isMaximized() && frameFitted_) SaveFrameDecoration(*store, decoration);
  }
  // Closing does not ask about unsaved changes: they are kept, without a
  // word, for the next start to offer back. Nothing is kept when nothing
  // was changed.
  if (!recoveryPath_.isEmpty()) WriteRecoveryCopy(app_.data, recoveryPath_);
}

bool FrmMain::OfferRecoveryCopy() {
  if (recoveryPath_.isEmpty()) return false;
  const std::optional<QDateTime> written = RecoveryCopyTime(recoveryPath_);
  if (!written) return false;
  const QString when =
      LanguageLocale(app_.messages.LanguageNumber()).toString(*written, QLocale::ShortFormat);
  const UiAnswer answer = app_.ui.Show(app_.messages.Message(kMsgRestoreUnsaved).arg(when),
                                       UiButtons::YesNo, UiIcon::Question);
  bool restored = false;
  if (answer == UiAnswer::Yes) {
    SaveOldGridData();
    replacingDocument_ = true;
    restored = RestoreRecoveryCopy(app_.data, recoveryPath_);
    if (restored) {
      History().Clear();
      ShowListByData();
    }
    replacingDocument_ = false;
  }
  // Offered once: the copy goes whatever the answer, unless the program is
  // being ended while it asks (the desktop logging out): then nothing was
  // decided and the copy stays for the next start.
  if (!unloaded_) RemoveRecoveryCopy(recoveryPath_);
  return restored;
}

void FrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Without a window manager nothing else may follow the first show.
  QTimer::singleShot(0, this, [this] { FitInsideToFrame(); });
}

void FrmMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  FitInsideToFrame();
}

void FrmMain::FitInsideToFrame() {
  // The frame the user saw last time is the size to keep: the inside is that
  // frame less the decorations, once the window manager has put them on (a
  // move or resize follows its framing). Until then the frame reads as the
  // inside. Fitted once; a size the user (or a caller) gave since stands.
  if (frameFitted_ || !isVisible() || isMaximized() || isMinimized()) return;
  const QSize decoration = frameGeometry().size() - geometry().size();
  // Not framed (yet, or there is no window manager).
  if (decoration.width() <= 0 && decoration.height() <= 0) return;
  frameFitted_ = true;
  qCInfo(lcStartup) << "main window framed; decorations" << decoration;
  if (decoration == assumedDecoration_) return;
  if (geometry().size() != loadedFrame_.size() - assumedDecoration_) return;
  resize(loadedFrame_.size() - decoration);
  move(loadedFrame_.topLeft());
}

// ---- Language, caption, refresh ---------------------------------------------

void FrmMain::SetLanguage(int languageNumber) {
  app_.messages.SetLanguageNumber(languageNumber);
  ApplyQtTranslations(languageNumber);
  UpdateDateTime();
  // The undo steps' names, and so the Edit menu's Undo/Redo captions.
  History().Retitle();
  Form_ReLoad();
  // A missing or empty language file: the shipped texts are shown, and the
  // user is told once which file to put back.
  if (const QString warning = app_.messages.TakeFallbackWarning(); !warning.isEmpty()) {
    app_.ui.Show(warning, UiButtons::Ok, UiIcon::Warning);
  }
}

void FrmMain::Form_ReLoad() {
  ApplyLanguage(this, app_.messages);
  NameControls();
  UpdateUndoActions();
  ShowListByData();
  SizeControls();
}

void FrmMain::NameControls() {
  const MessageTable& m = app_.messages;
  // The toolbar buttons show only pictures: each is named by its menu entry.
  for (const ToolbarItem& item : kToolbar) {
    if (!item.key) continue;
    QAction* button = toolbarButtons_.value(QLatin1String(item.key));
    auto* entry = findChild<QAction*>(QLatin1String(item.menu));
    if (!button || !entry) continue;
    if (QWidget* w = tbToolBar->widgetForAction(button))
      w->setAccessibleName(PlainCaption(entry->text()));
  }
  tbToolBar->setAccessibleName(m.Message(kMsgToolbarName));
  tbToolBar->setWindowTitle(m.Message(kMsgToolbarName));
  // The button that shows the buttons a narrow window has no room for.
  if (auto* more = tbToolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
    more->setAccessibleName(m.Message(kMsgToolbarMore));
  MakeQuietLabel(datePanel_, m.Message(kMsgDatePanel));
  MakeQuietLabel(timePanel_, m.Message(kMsgTimePanel));
}

QString FrmMain::CaptionText() const {
  const QString title = QString::fromUtf8(app_.profile.programTitle.data(),
                                          static_cast<int>(app_.profile.programTitle.size()));
  const RadioData& d = app_.data;
  QString caption = title + QLatin1Char('[');
  if (app_.profile.captionForm == CaptionForm::BandName) {
    caption += FromStd(BandPlan(app_.profile).BandName(d.band.variant));
  } else {
    caption += title;
  }
  caption += QLatin1Char(':') + FromStd(d.band.bandString) + QLatin1Char(']');
  caption += QLatin1Char('[') + app_.messages.Message(kMsgCaptionFile) + QLatin1Char(':') +
             FromStd(d.dataFileName) + QLatin1Char(']');
  return caption;
}

void FrmMain::RefreshCaption() {
  describedCaption_ = CaptionText();
  ShowCaption();
}

void FrmMain::ShowCaption() {
  if (!MnuViewUnsavedMark->isChecked()) {
    setWindowModified(false);
    setWindowTitle(describedCaption_);
    return;
  }
  // The desktop's own mark of unsaved changes, and the name the data were
  // last saved under (the plain caption keeps its name until the next full
  // refresh).
  setWindowTitle(CaptionText() + QStringLiteral("[*]"));
  setWindowModified(IsDataModified(app_.data));
}

void FrmMain::UpdateUnsavedMark() {
  if (MnuViewUnsavedMark && MnuViewUnsavedMark->isChecked()) ShowCaption();
}

void FrmMain::MnuViewUnsavedMark_Click(bool checked) {
  OpenUserSettings()->setValue(kShowUnsavedKey, checked);
  ShowCaption();
}

QString FrmMain::DataFileFilter() const {
  return files_->DataFileFilter();
}

void FrmMain::ShowListByData() {
  RefreshCaption();
  MSFlexGrid1->InitShowListContent();
  MSFlexGrid1->ShowAll_CH_Data();
  // Columns may have appeared or gone with the band: refit the spare column.
  SizeControls();
}

void FrmMain::ShowCH_Data(int rCHID) {
  MSFlexGrid1->ShowCH_Data(rCHID);
}

void FrmMain::SaveOldGridData() {
  MSFlexGrid1->SaveOldGridData();
}

void FrmMain::SetCHEdit(RowCommand rType) {
  rows_->Run(rType);
}

void FrmMain::EnableChannelCommands(bool flag) {
  for (QAction* a :
       {MnuCHCut, MnuCHCopy, MnuCHPaste, MnuCHPasteText, MnuCHDelete, moveUpAction, moveDownAction,
        insertChannelAction, deleteCloseGapAction, sortByFrequencyAction, sortByNameAction})
    a->setEnabled(flag);
  for (const char* key : {"CHCut", "CHCopy", "CHPaste", "CHDelete"}) {
    if (QAction* a = toolbarButtons_.value(QLatin1String(key))) a->setEnabled(flag);
  }
}

// ---- Layout -----------------------------------------------------------------

double FrmMain::Twips(int pixels) const {
  return PixelsToTwips(pixels, logicalDpiY());
}

int FrmMain::Px(double twips) const {
  return TwipsToPixels(twips, logicalDpiY());
}

void FrmMain::SizeControls() {
  const int w = clientArea->width();
  const int h = clientArea->height();
  const bool toolBarShown = !tbToolBar->isHidden();
  const bool statusBarShown = !sbStatusBar->isHidden();
  const int tbH = tbToolBar->sizeHint().height();
  const int sbH = sbStatusBar->sizeHint().height();

  LayoutInput in;
  in.clientWidth = Twips(w);
  in.clientHeight = Twips(h);
  in.toolBarVisible = toolBarShown;
  in.toolBarHeight = Twips(tbH);
  in.statusBarVisible = statusBarShown;
  in.statusBarHeight = Twips(sbH);
  in.fixedColumnsWidth = MSFlexGrid1->FixedColumnsTwips();
  layout_ = ComputeLayout(in);

  Image1->setGeometry(0, 0, w, h);
  if (toolBarShown) tbToolBar->setGeometry(0, 0, w, tbH);
  if (statusBarShown) sbStatusBar->setGeometry(0, h - sbH, w, sbH);
  // The grid stays inside the window; when the window is narrower than the
  // columns, the grid scrolls sideways instead of running off the window.
  const int top = toolBarShown ? tbH : 0;
  const int height = std::max(0, h - top - (statusBarShown ? sbH : 0));
  MSFlexGrid1->setGeometry(0, top, w, height);
  MSFlexGrid1->FitLastColumn();
  MSFlexGrid1->SetVisibleRowCount(layout_.visibleRows);
}

void FrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
  FitInsideToFrame();
}

void FrmMain::Form_Resize() {
  if (width() < Px(kMinWindowWidthTwips)) resize(Px(kMinWindowWidthTwips), height());
  SizeControls();
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == clientArea && event->type() == QEvent::Resize) SizeControls();
  return QMainWindow::eventFilter(watched, event);
}

void FrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) Form_Deactivate();
}

void FrmMain::Form_Deactivate() {
  // Enabled again when the grid gets the focus back.
  EnableChannelCommands(false);
}

// ---- Menu commands ------------------------------------------------------------

void FrmMain::mnuFileNew_Click() {
  SaveOldGridData();
  replacingDocument_ = true;
  files_->mnuFileNew_Click();
  replacingDocument_ = false;
}

void FrmMain::mnuFileOpen_Click() {
  SaveOldGridData();
  replacingDocument_ = true;
  files_->mnuFileOpen_Click();
  replacingDocument_ = false;
}

void FrmMain::mnuFileSave_Click() {
  SaveOldGridData();
  files_->mnuFileSave_Click();
  UpdateUnsavedMark();
}

void FrmMain::mnuFileSaveAs_Click() {
  SaveOldGridData();
  files_->mnuFileSaveAs_Click();
  UpdateUnsavedMark();
}

void FrmMain::mnuFileImport_Click() {
  SaveOldGridData();
  bool imported = false;
  History().Record(StepTitle(kMsgStepImportChannelList),
                   [&] { imported = ImportChannelList(app_, this); });
  if (imported) ShowListByData();
}

void FrmMain::mnuFileExport_Click() {
  SaveOldGridData();
  ExportChannelList(app_);
}

void FrmMain::mnuFileBackups_Click() {
  SaveOldGridData();
  FrmBackups dialog(
      BackupFolder(), app_.messages, app_.ui,
      [this](const QString& path) { return files_->OpenBackup(path); }, {}, this);
  dialog.ShowOnlyModel(QString::fromUtf8(app_.profile.modelString.data(),
                                         static_cast<int>(app_.profile.modelString.size())));
  dialog.SetCompare([this, &dialog](const BackupEntry& backup, const QString& time) {
    FrmCompare compare(app_, CompareHooks(), &dialog);
    if (compare.CompareWithFile(backup.dataFile, time)) RunCompare(compare);
  });
  dialog.exec();
}

void FrmMain::mnuFileNear_Click() {
  SaveOldGridData();
  FrmRepeatersNear dialog(app_, this);
  const auto store = OpenUserSettings();
  dialog.SetLast(store->value(QLatin1String(settings::kNearDirectory)).toString(),
                 store->value(QLatin1String(settings::kNearPlace)).toString(),
                 store->value(QLatin1String(settings::kNearRadius)).toString());
  const int answer = dialog.exec();
  store->setValue(QLatin1String(settings::kNearDirectory), dialog.File());
  store->setValue(QLatin1String(settings::kNearPlace), dialog.Place());
  store->setValue(QLatin1String(settings::kNearRadius), dialog.Radius());
  if (answer != QDialog::Accepted || !dialog.Result()) return;
  // One undo step; the options' channel references follow as after a paste.
  const bool changed = History().Record(StepTitle(kMsgNearStep), [&] {
    app_.data.channels = *dialog.Result();
    RepointChannelRefs(app_.data);
  });
  if (changed) ShowListByData();
}

void FrmMain::FillRecentFiles() {
  mnuFileRecentMenu->clear();
  auto store = OpenUserSettings();
  const QStringList files = LoadRecentFiles(*store, app_.profile.edition);
  int n = 0;
  for (const QString& path : files) {
    ++n;
    // "&1 /home/user/site1.dat": the number is the access key.
    QAction* a = mnuFileRecentMenu->addAction(
        (n < 10 ? QStringLiteral("&%1 ").arg(n) : QStringLiteral("%1 ").arg(n)) +
        QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
    a->setObjectName(QStringLiteral("mnuFileRecent%1").arg(n));
    a->setData(path);
    connect(a, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
  }
  mnuFileRecent->setEnabled(!files.isEmpty());
}

void FrmMain::OpenRecentFile(const QString& path) {
  SaveOldGridData();
  if (!QFileInfo(path).isFile()) {
    // Moved or deleted since: it leaves the list, and the user is told.
    auto store = OpenUserSettings();
    SaveRecentFiles(*store, app_.profile.edition,
                    RemoveRecentFile(LoadRecentFiles(*store, app_.profile.edition), path));
    FillRecentFiles();
    app_.ui.Show(app_.messages.Message(kMsgRecentFileGone).arg(QDir::toNativeSeparators(path)),
                 UiButtons::Ok, UiIcon::Information);
    return;
  }
  replacingDocument_ = true;
  files_->OpenRecent(path);
  replacingDocument_ = false;
}

void FrmMain::mnuFileCompare_Click() {
  SaveOldGridData();
  FrmCompare compare(app_, CompareHooks(), this);
  RunCompare(compare);
}

FrmCompare::Hooks FrmMain::CompareHooks() {
  FrmCompare::Hooks hooks;
  hooks.recordTake = [this](const QString& name, const std::function<void()>& change) {
    History().Record(name, change);
    // A take can change options and scan settings too: the full refresh.
    ShowListByData();
  };
  hooks.readRadio = [this](RadioData& into) {
    const bool read = radio_->ReadForCompare(into);
    // The read passed through the document before it was put back: the grid
    // draws it again from the records as they are.
    MSFlexGrid1->viewport()->update();
    return read;
  };
  return hooks;
}

void FrmMain::RunCompare(FrmCompare& compare) {
  // The main window's Undo and Redo keys cannot reach it behind the modal
  // window; a take is undone from here as well, and the list follows.
  auto* undo = new QShortcut(QKeySequence::Undo, &compare);
  auto* redo = new QShortcut(QKeySequence::Redo, &compare);
  DocumentHistory& history = History();
  connect(undo, &QShortcut::activated, &compare, [&history] { history.Undo(); });
  connect(redo, &QShortcut::activated, &compare, [&history] { history.Redo(); });
  const QMetaObject::Connection restored =
      connect(&history, &DocumentHistory::Restored, &compare, [&compare] { compare.Refresh(); });
  compare.exec();
  disconnect(restored);
}

void FrmMain::mnuFilePrint_Click() {
  SaveOldGridData();
  FrmPrintList dialog(app_.messages, this);
  dialog.exec();
}

void FrmMain::mnuFileExit_Click() {
  close();
}

void FrmMain::MnuModelInfo_Click() {
  SaveOldGridData();
  // A band change resets the data: one step, so it can be taken back.
  History().Record(StepTitle(kMsgStepChangeModelAndBand), [this] {
    FrmModel dialog(
        app_, [this] { files_->ResetData(); }, this);
    dialog.exec();
  });
}

void FrmMain::MnuCHCut_Click() {
  SetCHEdit(RowCommand::Cut);
}
void FrmMain::MnuCHCopy_Click() {
  SetCHEdit(RowCommand::Copy);
}
void FrmMain::MnuCHPaste_Click() {
  SetCHEdit(RowCommand::Paste);
}
void FrmMain::MnuCHDelete_Click() {
  SetCHEdit(RowCommand::Delete);
}

void FrmMain::MnuViewSetMode_Click() {
  History().Record(StepTitle(kMsgStepFunctionSettings), [this] {
    FrmOption dialog(app_, this);
    dialog.exec();
  });
}
void FrmMain::MnuViewScan_Click() {
  History().Record(StepTitle(kMsgStepScanSettings), [this] {
    FrmScan dialog(app_, this);
    dialog.exec();
  });
}
void FrmMain::MnuEMg_Click() {
  infoReadStart_ = CaptureDocument(app_.data);
  radio_->ReadRMGDataFromRadio();
}
void FrmMain::MnuSetCom_Click() {
  FrmComSet dialog(app_, this);
  dialog.exec();
}

void FrmMain::MnuSetLanguage_Click() {
  FrmLanguage dialog(
      app_.messages, [this](int n) { SetLanguage(n); }, this);
  dialog.exec();
}

void FrmMain::MnuSetInit_Click() {
  SaveOldGridData();
  replacingDocument_ = true;
  files_->MnuSetInit_Click();
  replacingDocument_ = false;
}

void FrmMain::mnuProRead_Click() {
  SaveOldGridData();
  // A read over unsaved work can be taken back.
  History().Record(StepTitle(kMsgStepReadFromRadio), [this] { radio_->mnuProRead_Click(); });
}

void FrmMain::MnuProWrite_Click() {
  SaveOldGridData();
  radio_->MnuProWrite_Click();
}

void FrmMain::MnuProVerify_Click(bool checked) {
  radio_->SetVerifyAfterWrite(checked);
  OpenUserSettings()->setValue(kVerifyAfterWriteKey, checked);
}

void FrmMain::MnuProPassWord_Click() {
  FrmPassWord dialog(app_.messages, app_.data.password, this);
  dialog.exec();
}

void FrmMain::MnuViewToolBar_Click() {
  // The check mark always matches the bar, so inverting one inverts the other
  // (the entry's own toggle when clicked included).
  const bool show = tbToolBar->isHidden();
  MnuViewToolBar->setChecked(show);
  tbToolBar->setVisible(show);
  SizeControls();
}

void FrmMain::MnuViewStatusBar_Click() {
  const bool show = sbStatusBar->isHidden();
  MnuViewStatusBar->setChecked(show);
  sbStatusBar->setVisible(show);
  SizeControls();
}

void FrmMain::MnuHelpContent_Click() {
  const std::string_view file = app_.messages.LanguageNumber() == 2 ? app_.profile.helpFileChinese
                                                                    : app_.profile.helpFileEnglish;
  const QString path = app_.folder + QLatin1Char('/') +
                       QString::fromLatin1(file.data(), static_cast<int>(file.size()));
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void FrmMain::MnuHelpConnectionLog_Click() {
  const QString program =
      QStringLiteral("kd52l-") + QChar(QLatin1Char(app_.profile.edition)).toLower();
  SaveConnectionLog(app_, *connectionLog_, program);
}

void FrmMain::MnuHelpAbout_Click() {
  FrmAbout dialog(app_.messages, app_.profile, this);
  dialog.exec();
}
void FrmMain::MnuHelpAutoTest_Click() {
  // The export encodes the channel table: an open grid edit belongs in it.
  SaveOldGridData();
  Frm_AutoTest dialog(app_, *factoryTest_, this);
  dialog.exec();
}

void FrmMain::tbToolBar_ButtonClick(const QString& key) {
  for (const ToolbarItem& item : kToolbar) {
    if (item.key && key == QLatin1String(item.key)) {
      // A button runs its menu entry's command, so both are one action for
      // the user: same enabled state, same shortcut, same handler.
      if (QAction* entry = findChild<QAction*>(QLatin1String(item.menu))) {
        // A failing command must not take the toolbar down with it.
        try {
          entry->trigger();
        } catch (...) {
        }
      }
      return;
    }
  }
}

}  // namespace kd52l
