#pragma once
// File > Repeaters Near...: the repeaters of a downloaded directory file
// (CSV or JSON) near a place or along a route, in a list with a check box
// each and a drawing of them around the place (the points, the radius and a
// compass; no map), to be added into the free channels or to replace the
// channels. The window only decides; the caller puts the table it hands
// back into the document as one undo step.

#include <QDialog>
#include <QWidget>
#include <optional>

#include "core/core_messages.h"
#include "model/repeater_choice.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kd52l {

class AppContext;
class MessageTable;

// The drawing: the place (or the route) in the middle, the radius as a
// circle, each candidate a point by distance and bearing, the chosen ones
// filled, and north marked.
class RepeaterDrawing : public QWidget {
 public:
  explicit RepeaterDrawing(QWidget* parent = nullptr);
  struct Point {
    GeoPoint at;
    bool chosen = false;
  };
  void SetPicture(std::vector<GeoPoint> route, double radiusKm, std::vector<Point> points);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<GeoPoint> route_;
  double radiusKm_ = 50;
  std::vector<Point> points_;
};

class FrmRepeatersNear : public QDialog {
 public:
  FrmRepeatersNear(AppContext& app, QWidget* parent = nullptr);

  // The remembered file, place and radius.
  void SetLast(const QString& file, const QString& place, const QString& radius);
  QString File() const;
  QString Place() const;
  QString Radius() const;

  // Reads the file and lists the candidates; false (with the reason shown in
  // the window) when the file, the place or the radius cannot be used.
  bool Search();
  // The channels after the chosen candidates were placed; set once Add or
  // Replace closed the window.
  const std::optional<ChannelTable>& Result() const { return result_; }
  const RepeaterChoice& Choice() const { return choice_; }

  QLineEdit* EditFile = nullptr;
  QPushButton* CommandBrowse = nullptr;
  QLineEdit* EditPlace = nullptr;
  QLineEdit* EditRadius = nullptr;
  QCheckBox* CheckClosed = nullptr;
  QCheckBox* CheckOffAir = nullptr;
  QCheckBox* CheckSquelch = nullptr;
  QCheckBox* CheckReceiveOnly = nullptr;
  QPushButton* CommandSearch = nullptr;
  QTreeWidget* ListCandidates = nullptr;
  RepeaterDrawing* Drawing = nullptr;
  QLabel* LabelTotals = nullptr;
  QPushButton* CommandAdd = nullptr;
  QPushButton* CommandReplace = nullptr;
  QPushButton* CommandCancel = nullptr;

 private:
  RepeaterRequest Request() const;
  std::vector<bool> Chosen() const;
  void Redraw();
  void Finish(bool replace);

  AppContext& app_;
  const MessageTable& messages_;
  RepeaterDirectory directory_;
  RepeaterRequest request_;
  RepeaterChoice choice_;
  std::optional<ChannelTable> result_;
};

}  // namespace kd52l
