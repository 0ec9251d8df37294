// Draws the start pictures StartE.jpg (English) and StartC.jpg (Chinese) into
// the folder given as the only argument.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

void DrawRadio(QPainter& p, const QRectF& body) {
  // A stylised hand-held radio: antenna, body, display and keypad.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 44, 52));
  p.drawRoundedRect(QRectF(body.left() + body.width() * 0.18, body.top() - body.height() * 0.42,
                           body.width() * 0.12, body.height() * 0.46),
                    6, 6);
  QLinearGradient shell(body.topLeft(), body.topRight());
  shell.setColorAt(0, QColor(58, 64, 76));
  shell.setColorAt(1, QColor(30, 33, 40));
  p.setBrush(shell);
  p.drawRoundedRect(body, 18, 18);
  const QRectF display(body.left() + body.width() * 0.14, body.top() + body.height() * 0.12,
                       body.width() * 0.72, body.height() * 0.24);
  p.setBrush(QColor(152, 204, 120));
  p.drawRoundedRect(display, 6, 6);
  p.setPen(QColor(30, 60, 30));
  QFont lcd(QStringLiteral("DejaVu Sans Mono"));
  lcd.setPixelSize(static_cast<int>(display.height() * 0.34));
  lcd.setBold(true);
  p.setFont(lcd);
  p.drawText(display, Qt::AlignCenter, QStringLiteral("145.000"));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(86, 94, 110));
  const double keyW = body.width() * 0.18, keyH = body.height() * 0.09;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 3; ++col) {
      p.drawRoundedRect(QRectF(body.left() + body.width() * 0.16 + col * keyW * 1.3,
                               body.top() + body.height() * 0.46 + row * keyH * 1.3, keyW, keyH),
                        4, 4);
    }
  }
}

bool Draw(const QString& path, const QString& title, const QString& subtitle, const QString& footer,
          const QString& fontFamily) {
  QImage image(640, 360, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, image.height());
  sky.setColorAt(0, QColor(18, 58, 110));
  sky.setColorAt(1, QColor(6, 24, 52));
  p.fillRect(image.rect(), sky);

  // Radio waves behind the set.
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i <= 4; ++i) {
    p.setPen(QPen(QColor(255, 255, 255, 70 - i * 12), 3));
    const double r = 40.0 * i;
    p.drawArc(QRectF(126 - r, 46 - r, 2 * r, 2 * r), -30 * 16, 240 * 16);
  }
  DrawRadio(p, QRectF(100, 130, 110, 200));

  QFont big(fontFamily);
  big.setPixelSize(64);
  big.setBold(true);
  p.setFont(big);
  p.setPen(Qt::white);
  p.drawText(QRectF(250, 90, 370, 80), Qt::AlignLeft | Qt::AlignVCenter, title);
  QFont mid(fontFamily);
  mid.setPixelSize(24);
  p.setFont(mid);
  p.setPen(QColor(200, 220, 245));
  p.drawText(QRectF(252, 170, 370, 40), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
  QFont small(fontFamily);
  small.setPixelSize(16);
  p.setFont(small);
  p.setPen(QColor(150, 175, 210));
  p.drawText(QRectF(252, 300, 370, 30), Qt::AlignLeft | Qt::AlignVCenter, footer);
  p.end();
  if (!qEnvironmentVariableIsEmpty("KD52L_SPLASH_PREVIEW")) {
    image.save(qEnvironmentVariable("KD52L_SPLASH_PREVIEW") + "/" +
               QString(path).section('/', -1).replace(".jpg", ".png"));
  }
  return image.save(path, "JPG", 92);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-splash OUTPUT_FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const bool ok =
      Draw(folder + "/StartE.jpg", "KD52L", "VHF radio programming", "Loading...", "DejaVu Sans") &&
      Draw(folder + "/StartC.jpg", "KD52L", QString::fromUtf8("对讲机写频软件"),
           QString::fromUtf8("正在启动..."), "WenQuanYi Micro Hei");
  if (!ok) {
    std::fprintf(stderr, "make-splash: cannot write the pictures to %s\n", argv[1]);
    return 1;
  }
  return 0;
}
