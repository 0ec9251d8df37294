#pragma once
#include <QMainWindow>

namespace kd52l {

class AppContext;

// The main window.
class FrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit FrmMain(AppContext& app, QWidget* parent = nullptr);
  ~FrmMain() override;

  // Switches the user interface language and redraws what depends on it.
  void SetLanguage(int languageNumber);
  // Window caption: program title, band and file part.
  void RefreshCaption();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();

  AppContext& app_;
  bool unloaded_ = false;
};

}  // namespace kd52l
