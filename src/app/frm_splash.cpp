#include "app/frm_splash.h"

#include <QEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace kd52l {

QString FrmSplash::PictureFile(const QString& programFolder, int languageNumber) {
  return programFolder +
         (languageNumber == 2 ? QStringLiteral("/StartC.jpg") : QStringLiteral("/StartE.jpg"));
}

FrmSplash::FrmSplash(const QString& programFolder, int languageNumber,
                     std::function<void()> openMain, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), openMain_(std::move(openMain)) {
  setObjectName("frmSplash");
  picLogo = new QLabel(this);
  picLogo->setObjectName("picLogo");
  picLogo->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(picLogo);

  const QPixmap picture(PictureFile(programFolder, languageNumber));
  if (!picture.isNull()) {
    picLogo->setPixmap(picture);
    setFixedSize(picture.size());
  } else {
    // Without the picture the splash is a plain panel; it still hands over.
    picLogo->setText(QStringLiteral("KD52L"));
    setFixedSize(480, 270);
  }
  picLogo->installEventFilter(this);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setSingleShot(true);
  Timer1->setInterval(2000);
  connect(Timer1, &QTimer::timeout, this, &FrmSplash::HandOver);
  Timer1->start();
}

bool FrmSplash::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picLogo && event->type() == QEvent::MouseButtonPress) {
    HandOver();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FrmSplash::HandOver() {
  if (handedOver_) return;
  handedOver_ = true;
  Timer1->stop();
  hide();
  if (openMain_) openMain_();
}

}  // namespace kd52l
