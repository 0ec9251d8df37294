// The yardstick of the start-up benchmark: a bare Qt Widgets window with a
// 200 x 15 table, nothing else. It says "main window shown" on standard error
// once the window is shown, as the programs do with their start-up logging,
// and "application" once its QApplication exists.
#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The same mark as the programs' start-up log, so the benchmark can set
  // the two side by side.
  std::fputs("bare: 0 ms: application\n", stderr);
  QMainWindow window;
  QStandardItemModel model(200, 15);
  for (int r = 0; r < 200; ++r)
    for (int c = 0; c < 15; ++c) model.setItem(r, c, new QStandardItem(QString::number(r * c)));
  auto* table = new QTableView(&window);
  table->setModel(&model);
  window.setCentralWidget(table);
  window.resize(1000, 700);
  window.show();
  std::fputs("main window shown\n", stderr);
  std::fflush(stderr);
  return QApplication::exec();
}
