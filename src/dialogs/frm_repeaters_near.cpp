#include "dialogs/frm_repeaters_near.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/app_context.h"
#include "core/message_table.h"
#include "core/repeater_directory_file.h"
#include "core/ui.h"
#include "dialogs/dialog_messages.h"
#include "model/receive_only.h"

namespace kd52l {

namespace {

constexpr double kKmPerDegree = 111.19493;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Columns of the candidate list.
enum Column { kUse, kDistance, kBearing, kCall, kTown, kOutput, kOffset, kTones, kColumns };

}  // namespace

// ---- The drawing ---------------------------------------------------------------

RepeaterDrawing::RepeaterDrawing(QWidget* parent) : QWidget(parent) {
  setObjectName("Drawing");
  setMinimumSize(240, 240);
  setAutoFillBackground(true);
}

void RepeaterDrawing::SetPicture(std::vector<GeoPoint> route, double radiusKm,
                                 std::vector<Point> points) {
  route_ = std::move(route);
  radiusKm_ = radiusKm;
  points_ = std::move(points);
  update();
}

void RepeaterDrawing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Base));
  if (route_.empty()) return;
  // A flat picture around the route's middle: km east and north of it.
  double lat0 = 0, lon0 = 0;
  for (const GeoPoint& g : route_) {
    lat0 += g.lat;
    lon0 += g.lon;
  }
  lat0 /= static_cast<double>(route_.size());
  lon0 /= static_cast<double>(route_.size());
  const double cosLat = std::cos(lat0 * M_PI / 180);
  auto km = [&](GeoPoint g) {
    return QPointF((g.lon - lon0) * cosLat * kKmPerDegree, (g.lat - lat0) * kKmPerDegree);
  };
  double extent = radiusKm_;
  for (const GeoPoint& g : route_) {
    const QPointF k = km(g);
    extent = std::max({extent, std::fabs(k.x()) + radiusKm_, std::fabs(k.y()) + radiusKm_});
  }
  const double side = std::min(width(), height()) - 24.0;
  const double scale = side / (2 * extent);
  const QPointF centre(width() / 2.0, height() / 2.0);
  auto screen = [&](GeoPoint g) {
    const QPointF k = km(g);
    return QPointF(centre.x() + k.x() * scale, centre.y() - k.y() * scale);
  };
  const QColor line = pal.color(QPalette::Text);
  QColor soft = line;
  soft.setAlpha(70);
  // The radius around each place, and the route between them.
  p.setPen(QPen(soft, 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  for (const GeoPoint& g : route_) p.drawEllipse(screen(g), radiusKm_ * scale, radiusKm_ * scale);
  p.setPen(QPen(line, 2));
  for (size_t i = 0; i + 1 < route_.size(); ++i)
    p.drawLine(screen(route_[i]), screen(route_[i + 1]));
  for (const GeoPoint& g : route_) {
    const QPointF s = screen(g);
    p.drawLine(s + QPointF(-6, 0), s + QPointF(6, 0));
    p.drawLine(s + QPointF(0, -6), s + QPointF(0, 6));
  }
  // Candidates: chosen ones filled, the others hollow.
  const QColor mark = pal.color(QPalette::Highlight);
  for (const Point& pt : points_) {
    p.setPen(QPen(mark, 1.5));
    p.setBrush(pt.chosen ? QBrush(mark) : Qt::NoBrush);
    p.drawEllipse(screen(pt.at), 4, 4);
  }
  // North, top right.
  const QPointF n(width() - 22.0, 30.0);
  QPainterPath arrow;
  arrow.moveTo(n + QPointF(0, -16));
  arrow.lineTo(n + QPointF(6, 6));
  arrow.lineTo(n);
  arrow.lineTo(n + QPointF(-6, 6));
  arrow.closeSubpath();
  p.setPen(QPen(line, 1));
  p.setBrush(line);
  p.drawPath(arrow);
  p.drawText(QRectF(n.x() - 10, n.y() + 6, 20, 16), Qt::AlignCenter, QStringLiteral("N"));
  // The scale: the radius in km.
  p.drawText(QRectF(6, height() - 20.0, width() - 12.0, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("○ %1 km").arg(radiusKm_, 0, 'f', 0));
}

// ---- The window ----------------------------------------------------------------

FrmRepeatersNear::FrmRepeatersNear(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), messages_(app.messages) {
  setObjectName("FrmRepeatersNear");
  const MessageTable& m = messages_;
  setWindowTitle(m.Message(kMsgNearTitle));

  EditFile = new QLineEdit(this);
  EditFile->setObjectName("EditFile");
  CommandBrowse = new QPushButton(m.Message(kMsgNearBrowse), this);
  CommandBrowse->setObjectName("CommandBrowse");
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(EditFile, 1);
  fileRow->addWidget(CommandBrowse);
  EditPlace = new QLineEdit(this);
  EditPlace->setObjectName("EditPlace");
  EditRadius = new QLineEdit(QStringLiteral("50km"), this);
  EditRadius->setObjectName("EditRadius");
  EditRadius->setMaximumWidth(100);
  CommandSearch = new QPushButton(m.Message(kMsgNearSearch), this);
  CommandSearch->setObjectName("CommandSearch");
  auto* placeRow = new QHBoxLayout;
  placeRow->addWidget(EditPlace, 1);
  auto* radiusLabel = new QLabel(m.Message(kMsgNearRadius), this);
  radiusLabel->setBuddy(EditRadius);
  placeRow->addWidget(radiusLabel);
  placeRow->addWidget(EditRadius);
  placeRow->addWidget(CommandSearch);
  auto* fileLabel = new QLabel(m.Message(kMsgNearFile), this);
  fileLabel->setBuddy(EditFile);
  auto* placeLabel = new QLabel(m.Message(kMsgNearPlace), this);
  placeLabel->setBuddy(EditPlace);
  auto* form = new QFormLayout;
  form->addRow(fileLabel, fileRow);
  form->addRow(placeLabel, placeRow);

  auto check = [this](QCheckBox*& box, const char* name, int text) {
    box = new QCheckBox(messages_.Message(text), this);
    box->setObjectName(QLatin1String(name));
  };
  check(CheckClosed, "CheckClosed", kMsgNearClosed);
  check(CheckOffAir, "CheckOffAir", kMsgNearOffAir);
  check(CheckSquelch, "CheckSquelch", kMsgNearSquelch);
  check(CheckReceiveOnly, "CheckReceiveOnly", kMsgNearReceiveOnly);
  auto* checks = new QHBoxLayout;
  for (QCheckBox* b : {CheckClosed, CheckOffAir, CheckSquelch, CheckReceiveOnly})
    checks->addWidget(b);
  checks->addStretch(1);

  ListCandidates = new QTreeWidget(this);
  ListCandidates->setObjectName("ListCandidates");
  ListCandidates->setRootIsDecorated(false);
  ListCandidates->setColumnCount(kColumns);
  ListCandidates->setHeaderLabels({QString(), m.Message(kMsgNearDistance),
                                   m.Message(kMsgNearBearing), m.Message(kMsgNearCall),
                                   m.Message(kMsgNearTown), m.Message(kMsgNearOutput),
                                   m.Message(kMsgNearOffset), m.Message(kMsgNearTones)});
  ListCandidates->setAccessibleName(m.Message(kMsgNearTitle));
  Drawing = new RepeaterDrawing(this);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(ListCandidates);
  split->addWidget(Drawing);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  LabelTotals = new QLabel(this);
  LabelTotals->setObjectName("LabelTotals");
  LabelTotals->setWordWrap(true);
  LabelTotals->setTextInteractionFlags(Qt::TextSelectableByMouse);

  CommandAdd = new QPushButton(m.Message(kMsgNearAdd), this);
  CommandAdd->setObjectName("CommandAdd");
  CommandReplace = new QPushButton(m.Message(kMsgNearReplace), this);
  CommandReplace->setObjectName("CommandReplace");
  CommandCancel = new QPushButton(m.Message(kMsgCancel), this);
  CommandCancel->setObjectName("CommandCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CommandAdd);
  buttons->addWidget(CommandReplace);
  buttons->addWidget(CommandCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(checks);
  layout->addWidget(split, 1);
  layout->addWidget(LabelTotals);
  layout->addLayout(buttons);
  resize(960, 560);
  CommandSearch->setDefault(true);
  CommandAdd->setEnabled(false);
  CommandReplace->setEnabled(false);

  connect(CommandBrowse, &QPushButton::clicked, this, [this] {
    const auto path =
        app_.ui.ChooseOpenFile(messages_.Message(kMsgNearTitle), messages_.Message(kMsgNearFilter),
                               QFileInfo(EditFile->text()).absolutePath());
    if (path && !path->isEmpty()) EditFile->setText(*path);
  });
  connect(CommandSearch, &QPushButton::clicked, this, [this] { Search(); });
  for (QCheckBox* b : {CheckClosed, CheckOffAir, CheckSquelch, CheckReceiveOnly})
    connect(b, &QCheckBox::toggled, this, [this] {
      if (!directory_.entries.empty()) Search();
    });
  connect(ListCandidates, &QTreeWidget::itemChanged, this, [this] { Redraw(); });
  connect(CommandAdd, &QPushButton::clicked, this, [this] { Finish(false); });
  connect(CommandReplace, &QPushButton::clicked, this, [this] { Finish(true); });
  connect(CommandCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmRepeatersNear::SetLast(const QString& file, const QString& place, const QString& radius) {
  EditFile->setText(file);
  EditPlace->setText(place);
  if (!radius.isEmpty()) EditRadius->setText(radius);
}

QString FrmRepeatersNear::File() const {
  return EditFile->text().trimmed();
}
QString FrmRepeatersNear::Place() const {
  return EditPlace->text().trimmed();
}
QString FrmRepeatersNear::Radius() const {
  return EditRadius->text().trimmed();
}

RepeaterRequest FrmRepeatersNear::Request() const {
  RepeaterRequest r = request_;
  r.includeClosed = CheckClosed->isChecked();
  r.includeOffAir = CheckOffAir->isChecked();
  r.toneSquelch = CheckSquelch->isChecked();
  r.receiveOnlyToo = CheckReceiveOnly->isChecked();
  return r;
}

bool FrmRepeatersNear::Search() {
  const MessageTable& m = messages_;
  ListCandidates->clear();
  CommandAdd->setEnabled(false);
  CommandReplace->setEnabled(false);
  choice_ = {};
  auto fail = [&](const QString& text) {
    LabelTotals->setText(text);
    Drawing->SetPicture({}, 0, {});
    return false;
  };
  FileFailure failure;
  directory_ = LoadRepeaterDirectory(File(), &failure);
  if (!directory_.ok())
    return fail(m.Message(kMsgNearCannotUse) + QLatin1Char(' ') + Q(directory_.error));
  const auto radius = ParseRadiusKm(Radius().toStdString());
  if (!radius) return fail(m.Message(kMsgNearBadRadius).arg(Radius()));
  request_ = {};
  request_.radiusKm = *radius;
  const bool coordinates = directory_.HasCoordinates();
  for (const QString& part : Place().split(QLatin1Char(';'))) {
    const QString text = part.trimmed();
    if (text.isEmpty()) continue;
    if (!coordinates) {
      // A directory without coordinates is already a search's answer: its
      // rows, or those of a town of its location column.
      request_.town = text.toStdString();
      break;
    }
    const PlaceLookup place = FindPlace(directory_, text.toStdString());
    if (!place.point) {
      QString reason = m.Message(kMsgNearBadPlace).arg(text);
      QStringList towns;
      for (const std::string& t : place.town.ambiguous) towns << Q(t);
      if (!towns.isEmpty()) reason += QStringLiteral(" (") + towns.join(QStringLiteral("; ")) + ")";
      return fail(reason);
    }
    request_.route.push_back(*place.point);
  }
  if (!coordinates) {
    request_.all = request_.town.empty();
  } else if (request_.route.empty()) {
    return fail(m.Message(kMsgNearBadPlace).arg(Place()));
  }
  const RepeaterRequest request = Request();
  choice_ = ChooseRepeaters(directory_, request, app_.data.band, *app_.data.profile);
  // Placing decides which fit; the list shows every usable one checked.
  PlaceRepeaters(app_.data, directory_, choice_, request, false);

  const QSignalBlocker quiet(ListCandidates);
  for (const RepeaterCandidate& c : choice_.candidates) {
    if (c.fate != RepeaterFate::Placed && c.fate != RepeaterFate::NoRoom &&
        c.fate != RepeaterFate::OverMax && c.fate != RepeaterFate::Usable)
      continue;
    const RepeaterEntry& e = directory_.entries[c.entry];
    auto* item = new QTreeWidgetItem(ListCandidates);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(kUse, c.fate == RepeaterFate::Placed ? Qt::Checked : Qt::Unchecked);
    if (c.distanceKm >= 0) {
      item->setText(kDistance, QStringLiteral("%1 km").arg(c.distanceKm, 0, 'f', 1));
      item->setText(kBearing, QStringLiteral("%1° %2")
                                  .arg(std::lround(c.bearing))
                                  .arg(Q(std::string(CompassPoint(c.bearing)))));
    }
    item->setText(kCall, Q(e.call));
    item->setText(kTown, Q(e.town));
    item->setText(kOutput, Q(MegahertzText(*e.output)));
    const double shift = *e.input - *e.output;
    item->setText(kOffset, std::fabs(shift) < 0.0005
                               ? m.Message(kMsgNearSimplex)
                               : (shift > 0 ? QStringLiteral("+") : QStringLiteral("-")) +
                                     Q(MegahertzText(std::fabs(shift))));
    QString tones = Q(ChosenToneText(c.tx));
    if (c.rx.type) tones += QStringLiteral(" / ") + Q(ChosenToneText(c.rx));
    if (c.receiveOnly) tones += QStringLiteral(" (RX)");
    item->setText(kTones, tones);
    if (!c.notes.empty()) {
      QStringList notes;
      for (const std::string& n : c.notes) notes << Q(n);
      item->setToolTip(kCall, notes.join(QLatin1Char('\n')));
    }
    item->setData(kUse, Qt::UserRole,
                  static_cast<int>(&c - choice_.candidates.data()));  // index into the choice
  }
  for (int col = 0; col < kColumns; ++col) ListCandidates->resizeColumnToContents(col);
  QString totals = m.Message(kMsgNearTotals)
                       .arg(choice_.read)
                       .arg(choice_.withCoordinates)
                       .arg(choice_.inRange)
                       .arg(choice_.usable);
  if (const int noRoom = choice_.fates[static_cast<size_t>(RepeaterFate::NoRoom)])
    totals += QLatin1Char(' ') + m.Message(kMsgNearNoRoom).arg(noRoom);
  if (!coordinates) totals += QLatin1Char(' ') + m.Message(kMsgNearNoCoordinates);
  LabelTotals->setText(totals);
  CommandAdd->setEnabled(choice_.usable > 0);
  CommandReplace->setEnabled(choice_.usable > 0);
  Redraw();
  return true;
}

std::vector<bool> FrmRepeatersNear::Chosen() const {
  std::vector<bool> chosen(choice_.candidates.size(), false);
  for (int i = 0; i < ListCandidates->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = ListCandidates->topLevelItem(i);
    const int k = item->data(kUse, Qt::UserRole).toInt();
    if (k >= 0 && static_cast<size_t>(k) < chosen.size())
      chosen[static_cast<size_t>(k)] = item->checkState(kUse) == Qt::Checked;
  }
  return chosen;
}

void FrmRepeatersNear::Redraw() {
  std::vector<RepeaterDrawing::Point> points;
  const std::vector<bool> chosen = Chosen();
  for (size_t k = 0; k < choice_.candidates.size(); ++k) {
    const RepeaterCandidate& c = choice_.candidates[k];
    const RepeaterEntry& e = directory_.entries[c.entry];
    if (!e.position || c.distanceKm < 0) continue;
    const bool listed = c.fate == RepeaterFate::Placed || c.fate == RepeaterFate::NoRoom ||
                        c.fate == RepeaterFate::OverMax || c.fate == RepeaterFate::Usable;
    if (listed) points.push_back({*e.position, chosen[k]});
  }
  Drawing->SetPicture(request_.route, request_.radiusKm, std::move(points));
}

void FrmRepeatersNear::Finish(bool replace) {
  const RepeaterRequest request = Request();
  result_ = PlaceRepeaters(app_.data, directory_, choice_, request, replace, Chosen());
  if (choice_.placed == 0) {
    result_.reset();
    return;
  }
  accept();
}

}  // namespace kd52l
