#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kd52l {

// Edition B's splash: the start picture for 2000 ms or until clicked, then the
// main window.
class FrmSplash : public QWidget {
  Q_OBJECT
 public:
  FrmSplash(const QString& programFolder, int languageNumber, std::function<void()> openMain,
            QWidget* parent = nullptr);

  QLabel* picLogo;
  QTimer* Timer1;

  // Picture file for the language: "/StartE.jpg" (English) or "/StartC.jpg".
  static QString PictureFile(const QString& programFolder, int languageNumber);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HandOver();
  std::function<void()> openMain_;
  bool handedOver_ = false;
};

}  // namespace kd52l
