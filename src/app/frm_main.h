#pragma once
// The main window: menu bar, toolbar, status bar and the channel grid.
//
// Every menu entry is a QAction whose objectName is the entry's control name
// (`mnuProRead`), and every entry runs a public slot named after its handler
// (`mnuProRead_Click`), connected directly; a toolbar button triggers the menu
// entry of its command.

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "app/app_messages.h"
#include "core/settings_keys.h"
#include "dialogs/frm_compare.h"
#include "editor/channel_grid.h"
#include "editor/main_window_layout.h"
#include "model/document_state.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

namespace kd52l {

class AppContext;
class ChannelGrid;
class FactoryTest;
class FileCommands;
class FocusKeeper;
class PrintCommands;
class RadioCommands;
class SerialLink;
class TransferEngine;
class TransferLog;

// Transfers the program keeps for Help > "Save Connection Log…".
inline constexpr int kConnectionLogTransfers = 5;

// The per-user settings of "Verify after Write", "Verify after Read" and
// View > "Show Unsaved Changes in Title" (the caption's message below).
inline constexpr const char* kVerifyAfterWriteKey = settings::kVerifyAfterWrite;
inline constexpr const char* kVerifyAfterReadKey = settings::kVerifyAfterRead;
inline constexpr const char* kShowUnsavedKey = settings::kShowUnsavedInTitle;

class FrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit FrmMain(AppContext& app, QWidget* parent = nullptr);
  ~FrmMain() override;

  // Switches the user interface language and redraws what depends on it.
  void SetLanguage(int languageNumber);
  // Applies the current language to the window's own captions, then the full refresh.
  void Form_ReLoad();
  // Window caption: program title, band and file part.
  void RefreshCaption();
  // The caption the window shows for the current data.
  QString CaptionText() const;

  // ---- What the commands call --------------------------------------------------
  // Commits the pending in-cell edit. Every command that reads, writes, saves or
  // exports the data runs it first.
  void SaveOldGridData();
  // Full refresh after the data as a whole or the language changed: caption,
  // grid layout, captions and lists, every row.
  void ShowListByData();
  // Row refresh of one record (table index 0..199).
  void ShowCH_Data(int rCHID);
  // Enables or disables cut, copy, paste and delete (menu and toolbar).
  void EnableChannelCommands(bool flag);
  // The row commands: "X", "C", "V", "D" on the grid's current row.
  void SetCHEdit(RowCommand rType);
  // The commands on whole channels (row commands, clipboard, reordering).
  ChannelRowCommands& Rows() const { return *rows_; }
  // Fits toolbar, status bar and grid into the window.
  void SizeControls();
  // The figures of the last SizeControls (twips).
  const LayoutFigures& Layout() const { return layout_; }
  // Filter for the data-file dialogs in the current language ("Data File (*.dat)").
  QString DataFileFilter() const;

  // The commands the window runs: the file commands and the radio transfers
  // over the serial link of the program.
  FileCommands& Files() const { return *files_; }
  TransferEngine& Engine() const { return *engine_; }
  RadioCommands& Radio() const { return *radio_; }
  // The program's last few transfers, for Help > "Save Connection Log…".
  TransferLog& ConnectionLog() const { return *connectionLog_; }
  // The document's undo history.
  DocumentHistory& History() const { return *history_; }

  // Where the unsaved document is kept at exit (the per-user folder unless
  // set otherwise), and the offer to restore a copy left by the last run:
  // asked once, the copy is gone afterwards whatever the answer. True when
  // the document was restored.
  void SetRecoveryCopyPath(const QString& path) { recoveryPath_ = path; }
  const QString& RecoveryCopyPath() const { return recoveryPath_; }
  bool OfferRecoveryCopy();

  // ---- Controls ----------------------------------------------------------------
  QWidget* clientArea;
  QLabel* Image1;
  QToolBar* tbToolBar;
  QStatusBar* sbStatusBar;
  ChannelGrid* MSFlexGrid1;

  QMenu* mnuFile;
  QMenu* MnuModel;
  QMenu* MnuCHEdit;
  QMenu* mnuEdit;
  QMenu* MnuSet;
  QMenu* mnuPro;
  QMenu* MnuView;
  QMenu* MnuHelp;

  QAction* mnuFileNew;
  QAction* mnuFileOpen;
  QAction* mnuFileSave;
  QAction* mnuFileSaveAs;
  QAction* mnuFileImport;             // channel list from CSV
  QAction* mnuFileExport;             // channel list to CSV
  QAction* mnuFileBackups = nullptr;  // the backups kept after each read
  QAction* mnuFileCompare = nullptr;  // the open data against a file, a backup or the radio
  QAction* mnuFileNear = nullptr;     // channels of the repeaters near a place or along a route
  // File > Recent Files: the entry and its menu of the files last opened or saved.
  QAction* mnuFileRecent = nullptr;
  QMenu* mnuFileRecentMenu = nullptr;
  QAction* mnuFileBar0;
  QAction* mnuFilePrint;
  QAction* mnuFileBar1;
  // Printing: print preview, print (Ctrl+P) and export as PDF.
  QAction* printPreviewAction = nullptr;
  QAction* printAction = nullptr;
  QAction* exportPdfAction = nullptr;
  QAction* mnuFileExit;
  QAction* MnuModelInfo;
  QAction* MnuCHCut;
  QAction* MnuCHCopy;
  QAction* MnuCHPaste;
  QAction* MnuCHPasteText = nullptr;  // Paste Rows from Other Programs
  QAction* MnuCHDelete;
  QAction* mnuEditCH;
  QAction* MnuViewSetMode;
  QAction* MnuViewRadio;
  QAction* MnuViewDTMF;
  QAction* MnuView2Tone;
  QAction* MnuView5Tone;
  QAction* MnuViewScan;
  QAction* MnuViewAlert;
  QAction* MnuCommBook;
  QAction* MnuEMg;
  QAction* mnuTestData;
  QAction* MnuSetCom;
  QAction* MnuSetLanguage;
  QAction* MnuSetInit;
  QAction* mnuProRead;
  QAction* MnuProWrite;
  QAction* MnuProPassWord;
  QAction* MnuProVerify = nullptr;      // "Verify after write", checkable, remembered
  QAction* MnuProVerifyRead = nullptr;  // "Verify after Read", checkable, remembered
  QAction* MnuViewToolBar;
  QAction* MnuViewStatusBar;
  QAction* MnuViewUnsavedMark = nullptr;
  QAction* MnuHelpContent;
  QAction* MnuHelpConnectionLog = nullptr;  // "Save Connection Log…"
  QAction* MnuHelpAbout;
  QAction* MnuHelpAutoTest;
  // Edit menu: undo and redo, with the name of the step they act on.
  QAction* undoAction = nullptr;
  QAction* redoAction = nullptr;
  // Channel menu: reordering and sorting the channels.
  QAction* moveUpAction = nullptr;
  QAction* moveDownAction = nullptr;
  QAction* insertChannelAction = nullptr;
  QAction* deleteCloseGapAction = nullptr;
  QAction* sortByFrequencyAction = nullptr;
  QAction* sortByNameAction = nullptr;

  // Toolbar buttons by key ("TNewFile", ..., "TAbout"); separators are not listed.
  QAction* ToolbarButton(const QString& key) const;
  // The toolbar's items by position 1..17 (separators included).
  QList<QAction*> ToolbarItems() const;

 public slots:
  void mnuFileNew_Click();
  void mnuFileOpen_Click();
  void mnuFileSave_Click();
  void mnuFileSaveAs_Click();
  void mnuFileImport_Click();
  void mnuFileExport_Click();
  void mnuFileBackups_Click();
  void mnuFileCompare_Click();
  void mnuFileNear_Click();
  // Refills File > Recent Files from the per-user store.
  void FillRecentFiles();
  // Opens a file of the list as Open does; one that is gone leaves the list
  // with a note.
  void OpenRecentFile(const QString& path);
  void mnuFilePrint_Click();
  void mnuFileExit_Click();
  void MnuModelInfo_Click();
  void MnuCHCut_Click();
  void MnuCHCopy_Click();
  void MnuCHPaste_Click();
  void MnuCHDelete_Click();
  void MnuViewSetMode_Click();
  void MnuViewScan_Click();
  void MnuEMg_Click();
  void MnuSetCom_Click();
  void MnuSetLanguage_Click();
  void MnuSetInit_Click();
  void mnuProRead_Click();
  void MnuProWrite_Click();
  void MnuProPassWord_Click();
  void MnuProVerify_Click(bool checked);
  void MnuViewToolBar_Click();
  void MnuViewStatusBar_Click();
  void MnuViewUnsavedMark_Click(bool checked);
  void MnuHelpContent_Click();
  void MnuHelpConnectionLog_Click();
  void MnuHelpAbout_Click();
  void MnuHelpAutoTest_Click();
  // Runs the handler of the button with `key`; an unknown key does nothing.
  void tbToolBar_ButtonClick(const QString& key);
  void Form_Resize();
  void Form_Deactivate();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<ChannelRowCommands> rows_;
  DocumentHistory* history_ = nullptr;
  void Form_Load();
  void Form_Unload();
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  // Undo and Redo: captions with the step names, enabled when there is a step.
  void UpdateUndoActions();
  void Undo();
  void Redo();
  void UpdateDateTime();
  // Names for a screen reader in the current language: toolbar buttons,
  // clock panels.
  void NameControls();
  void WireCommands();
  // The caption with View > "Show Unsaved Changes in Title" applied; the mark
  // is brought up to date after every change, undo, redo and save.
  void ShowCaption();
  void UpdateUnsavedMark();
  void AskUnsavedChanges();
  double Twips(int pixels) const;
  int Px(double twips) const;

  AppContext& app_;
  bool unloaded_ = false;
  QString recoveryPath_;
  // The caption as the last full refresh made it.
  QString describedCaption_;
  // The frame the window was given at load; the window manager's frame is
  // known only once the window shows, then the inside is fitted to it.
  QRect loadedFrame_;
  bool frameFitted_ = false;
  // The decorations the inside was sized for at load (the last run's).
  QSize assumedDecoration_{0, 0};
  void FitInsideToFrame();
  // Set while New, Open or Initialize runs: the data they load replace the
  // document, and its undo history goes with it.
  bool replacingDocument_ = false;
  // The document when a model-information read started (it ends on its own).
  std::optional<DocumentState> infoReadStart_;
  LayoutFigures layout_;
  QHash<QString, QAction*> toolbarButtons_;
  QLabel* statusPanel_ = nullptr;
  QLabel* datePanel_ = nullptr;
  QLabel* timePanel_ = nullptr;
  QTimer* clock_ = nullptr;
  FocusKeeper* focusKeeper_ = nullptr;
  std::unique_ptr<FileCommands> files_;
  SerialLink* link_ = nullptr;
  TransferEngine* engine_ = nullptr;
  FrmCompare::Hooks CompareHooks();
  void RunCompare(FrmCompare& compare);
  std::unique_ptr<RadioCommands> radio_;
  std::unique_ptr<FactoryTest> factoryTest_;
  std::unique_ptr<PrintCommands> print_;
  std::unique_ptr<TransferLog> connectionLog_;
};

}  // namespace kd52l
