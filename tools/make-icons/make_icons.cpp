// Renders the programs' SVG icon into the PNG sizes of the icon theme, at
// build time: make-icons ICON.svg OUT-FOLDER SIZE... writes
// OUT-FOLDER/<size>x<size>/apps/<icon name>.png. Desktops and menus that do
// not scale SVG icons pick these.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: make-icons ICON.svg OUT-FOLDER SIZE...\n");
    return 2;
  }
  QSvgRenderer drawing(args.at(1));
  if (!drawing.isValid()) {
    std::fprintf(stderr, "make-icons: %s is not a usable SVG drawing\n", qPrintable(args.at(1)));
    return 1;
  }
  const QString name = QFileInfo(args.at(1)).completeBaseName();
  for (qsizetype i = 3; i < args.size(); ++i) {
    bool ok = false;
    const int size = args.at(i).toInt(&ok);
    if (!ok || size <= 0) {
      std::fprintf(stderr, "make-icons: %s is not a size\n", qPrintable(args.at(i)));
      return 2;
    }
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(2)).arg(size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter);
    painter.end();
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
      std::fprintf(stderr, "make-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
