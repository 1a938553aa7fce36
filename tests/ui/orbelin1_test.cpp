// SPDX-License-Identifier: GPL-2.0-or-later
#include "orbelin1.h"

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ios>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "globe/painter.h"
#include "globe/raster_surface.h"
#include "picture/bitmap.h"
#include "support/bmp_writer.h"
#include "ui/application.h"
#include "ui/modal.h"
#include "ui/picture_dialog.h"
#include "ui/spin_edit.h"

// A picture in a failed comparison: its size and what its pixels add up to,
// with the first of them that is not black, so that two pictures that
// differ can be told apart in the test's output.
void PrintTo(const QImage& image, std::ostream* out) {
  *out << image.width() << " x " << image.height() << " picture";
  // 64 bits, since a white picture of 565 x 512 already adds up to about 4.9 million million.
  uint64_t sum = 0;
  std::optional<QPoint> firstLit;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      // The top byte of a pixel is its opacity, not a colour, and would make black pixels count.
      sum += pixel & 0xFFFFFF;
      if (!firstLit && (pixel & 0xFFFFFF) != 0) firstLit = QPoint(x, y);
    }
  }
  *out << ", pixel sum " << sum;
  if (firstLit) {
    *out << ", first lit pixel (" << firstLit->x() << ", " << firstLit->y() << ") #" << std::hex
         << (image.pixel(*firstLit) & 0xFFFFFF) << std::dec;
  }
}

namespace {

// Gives each test a new form, made but not yet shown, and counts its paints. Tests act on the form
// through events, then compare Painted, what the window holds, with ExpectedPaint, what a full
// paint of the form's present state gives. A test that needs pixels or window events calls Show
// first.
class Form1Test : public testing::Test {
 protected:
  Form1Test() : FForm(*ui::Application().CreateForm<TForm1>()) {
    // Takes the place of the form's own handler, so it has to call PaintBoxPaint itself or the
    // area would stay unpainted.
    FForm.PaintBox->OnPaint = [this](QObject* sender) {
      ++FPaints;
      FForm.PaintBoxPaint(sender);
    };
  }

  // A failed assertion in here leaves this method alone, not the test that called it. The paints
  // that showing causes are not counted.
  void Show() {
    FForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FForm));
    FPaints = 0;
  }

  // A TSpinEdit is built round a line edit, and that inner widget is the one that takes keys and
  // focus.
  static QLineEdit* EditOf(ui::TSpinEdit* field) { return field->findChild<QLineEdit*>(); }

  // A turn of the vertical wheel over the middle of a control, as the window
  // system hands it over; with Alt held, X11 gives Qt a turn of the
  // horizontal one.
  void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* over = nullptr) {
    if (!over) over = FForm.PaintBox;
    const QPoint inside = over->mapTo(&FForm, over->rect().center());
    const QPoint angleDelta = modifiers & Qt::AltModifier ? QPoint(delta, 0) : QPoint(0, delta);
    QWindowSystemInterface::handleWheelEvent(
        FForm.windowHandle(), inside, FForm.mapToGlobal(inside), QPoint(), angleDelta, modifiers);
    // Delivers the queued event now, so that the caller can check the result as soon as Wheel
    // returns.
    QWindowSystemInterface::flushWindowSystemEvents();
  }

  // What the painter draws for the window's view state, on black.
  QImage ExpectedPaint(const picture::TBitmap& background = picture::TBitmap()) {
    QImage image(FForm.PaintBox->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    // The surface writes into the image's own memory: a 32-bit pixel takes 4 bytes, so the size in
    // bytes over 4 is the number of pixels.
    globe::TRasterSurface canvas(
        {reinterpret_cast<uint32_t*>(image.bits()), static_cast<size_t>(image.sizeInBytes() / 4)},
        image.width(), image.height());
    // The view values are read from the form itself, so a wrong centre or radius does not show in
    // this comparison; tests check those values separately.
    globe::PaintGlobe(canvas, {.CenterX = FForm.CenterX(),
                               .CenterY = FForm.CenterY(),
                               .Radius = FForm.Radius(),
                               .Alfa = FForm.SpinEdit1->Value(),
                               .Beta = FForm.SpinEdit2->Value(),
                               .Background = background,
                               .GridPen = globe::kGridPen,
                               .OutlinePen = globe::kOutlinePen});
    return image;
  }

  // What the drawing area shows: its part of the window's backing store,
  // the image that goes to the screen.
  QImage Painted() {
    // A backing store that is not a QImage gives an empty image, which then fails the comparison.
    const auto* frame = dynamic_cast<const QImage*>(FForm.backingStore()->paintDevice());
    if (!frame) return {};
    const QRect area(FForm.PaintBox->mapTo(&FForm, QPoint()), FForm.PaintBox->size());
    // Pictures of different formats are never equal, so this takes the format of ExpectedPaint.
    return frame->copy(area).convertToFormat(QImage::Format_RGB32);
  }

  TForm1& FForm;
  int FPaints = 0;
};

TEST_F(Form1Test, StartsWithTheDesignedLayoutAndStartRadius) {
  EXPECT_EQ(FForm.windowTitle(), "Orbelin");
  EXPECT_EQ(FForm.SpinEdit1->Text(), "0");
  EXPECT_EQ(FForm.SpinEdit2->Text(), "0");
  EXPECT_EQ(FForm.SpinEdit3->Text(), "219");
  EXPECT_EQ(FForm.Radius(), 219);
  EXPECT_EQ(FForm.Button1->text(), "Open Picture");
  Show();
  EXPECT_EQ(FForm.Panel1->geometry(), QRect(0, 0, FForm.width(), 41));
  EXPECT_EQ(FForm.PaintBox->geometry(), QRect(0, 41, FForm.width(), FForm.height() - 41));
  EXPECT_EQ(FForm.CenterX(), FForm.PaintBox->width() / 2);
  EXPECT_EQ(FForm.CenterY(), FForm.PaintBox->height() / 2);
  EXPECT_EQ(FForm.Radius(), 219);
}

TEST_F(Form1Test, PaintsTheGlobeOnBlack) {
  Show();
  FForm.PaintBox->Repaint();
  EXPECT_EQ(FPaints, 1);
  EXPECT_EQ(Painted(), ExpectedPaint());
}

TEST_F(Form1Test, ResizeRecentresAndKeepsRadiusAndAngles) {
  Show();
  // The area is the window less the panel's 41 pixels, and halves are rounded down: (552 - 41) div
  // 2 = 255, and a height of 42 leaves 1 and gives 0.
  const struct {
    int width;
    int height;
    int32_t centerX;
    int32_t centerY;
  } cases[] = {
      {565, 553, 282, 256},
      {565, 552, 282, 255},
      {800, 641, 400, 300},
      {100, 42, 50, 0},
  };
  FForm.SpinEdit1->SetText("30");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    QTest::mouseClick(FForm.PaintBox, Qt::LeftButton, {}, QPoint(5, 7));
    FForm.resize(c.width, c.height);
    EXPECT_EQ(FForm.CenterX(), c.centerX);
    EXPECT_EQ(FForm.CenterY(), c.centerY);
    EXPECT_EQ(FForm.Radius(), 219);
    EXPECT_EQ(FForm.SpinEdit1->Text(), "30");
  }
}

TEST_F(Form1Test, MinimiseAndRestoreKeepAClickedCentre) {
  Show();
  QTest::mouseClick(FForm.PaintBox, Qt::LeftButton, {}, QPoint(10, 20));
  FForm.showMinimized();
  // Gives the event loop time to deliver the change of state before the next one.
  QTest::qWait(20);
  FForm.showNormal();
  QTest::qWait(20);
  EXPECT_EQ(FForm.CenterX(), 10);
  EXPECT_EQ(FForm.CenterY(), 20);
}

TEST_F(Form1Test, APressSetsTheCentreAndOnlyTheRightButtonRepaints) {
  Show();
  const struct {
    Qt::MouseButton button;
    QPoint at;
    int paints;
  } cases[] = {
      {Qt::LeftButton, {10, 20}, 0},
      {Qt::MiddleButton, {500, 3}, 0},
      {Qt::RightButton, {30, 40}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    FPaints = 0;
    QTest::mouseClick(FForm.PaintBox, c.button, {}, c.at);
    EXPECT_EQ(FForm.CenterX(), c.at.x());
    EXPECT_EQ(FForm.CenterY(), c.at.y());
    EXPECT_EQ(FPaints, c.paints);
  }
  // Holds because the last case is the right button; after a left press the picture would still
  // show the old centre.
  EXPECT_EQ(Painted(), ExpectedPaint());
}

TEST_F(Form1Test, TheSecondPressOfADoubleClickIsAPressToo) {
  Show();
  // The window system sends press, release, double click, release.
  QTest::mouseClick(FForm.PaintBox, Qt::RightButton, {}, QPoint(50, 60));
  QTest::mouseDClick(FForm.PaintBox, Qt::RightButton, {}, QPoint(60, 70));
  EXPECT_EQ(FForm.CenterX(), 60);
  EXPECT_EQ(FForm.CenterY(), 70);
  // One paint for the click and one for the double click, whose press Qt reports as an event of
  // its own kind.
  EXPECT_EQ(FPaints, 2);
}

TEST_F(Form1Test, TheWheelAddsADeltaDivTenAndRepaintsOnce) {
  Show();
  // The division cuts towards zero: 125 div 10 = 12 gives 231, -15 div 10 = -1 gives 218, and 5
  // adds 0 but still repaints.
  const struct {
    int delta;
    int32_t radius;
  } cases[] = {
      {120, 231}, {-120, 207}, {125, 231}, {-125, 207}, {5, 219}, {-15, 218},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delta);
    // A field change takes the radius from the R field again, which undoes the wheel of the case
    // before.
    FForm.SpinEdit2->Step(1);
    ASSERT_EQ(FForm.Radius(), 219);
    FPaints = 0;
    Wheel(c.delta);
    EXPECT_EQ(FForm.Radius(), c.radius);
    EXPECT_EQ(FPaints, 1);
    EXPECT_EQ(FForm.SpinEdit3->Text(), "219");
  }
}

TEST_F(Form1Test, ModifierKeysMakeNoDifferenceToTheWheel) {
  Show();
  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
        Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::MetaModifier),
        Qt::ControlModifier | Qt::AltModifier}) {
    SCOPED_TRACE(modifiers.toInt());
    FForm.SpinEdit2->Step(1);
    // With Alt the turn arrives as a horizontal one and still has to count: 219 - 12 = 207.
    Wheel(-120, modifiers);
    EXPECT_EQ(FForm.Radius(), 207);
  }
}

TEST_F(Form1Test, TheFieldsAndTheirButtonsAreNamedForScreenReaders) {
  const struct {
    ui::TSpinEdit* field;
    QString name;
  } cases[] = {{FForm.SpinEdit1, "Alfa:"}, {FForm.SpinEdit2, "Béta:"}, {FForm.SpinEdit3, "R :"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(EditOf(c.field))->text(QAccessible::Name),
              c.name);
    QStringList buttons;
    for (QToolButton* button : c.field->findChildren<QToolButton*>()) {
      buttons << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    }
    EXPECT_EQ(buttons, QStringList({c.name + " up", c.name + " down"}));
  }
}

TEST_F(Form1Test, TheWheelReachesTheWindowOnceOverAnyControl) {
  Show();
  for (QWidget* over : std::vector<QWidget*>{FForm.PaintBox, FForm.Panel1, FForm.Label1,
                                             EditOf(FForm.SpinEdit3), FForm.Button1}) {
    SCOPED_TRACE(over->metaObject()->className());
    FForm.SpinEdit1->Step(1);
    FPaints = 0;
    Wheel(-120, Qt::NoModifier, over);
    // A turn handled by the control and again by the window would give 219 - 24 = 195.
    EXPECT_EQ(FForm.Radius(), 207);
    EXPECT_EQ(FPaints, 1);
    EXPECT_EQ(FForm.SpinEdit3->Text(), "219");
  }
}

TEST_F(Form1Test, AFieldChangeTakesTheRadiusFromTheRField) {
  Show();
  // 1200 div 10 = 120, so the radius becomes 339 while the R field still says 219.
  Wheel(1200);
  ASSERT_EQ(FForm.Radius(), 339);
  FPaints = 0;
  QTest::keyClick(EditOf(FForm.SpinEdit1), Qt::Key_Up);
  EXPECT_EQ(FForm.Radius(), 219);
  EXPECT_EQ(FPaints, 1);
  EXPECT_EQ(Painted(), ExpectedPaint());
}

TEST_F(Form1Test, TypingMinus150IntoRRepaintsEachIntermediateRadius) {
  Show();
  std::vector<int32_t> radii;
  FForm.PaintBox->OnPaint = [this, &radii](QObject* sender) {
    radii.push_back(FForm.Radius());
    FForm.PaintBoxPaint(sender);
  };
  QLineEdit* edit = EditOf(FForm.SpinEdit3);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "-150");
  // A lone minus sign counts as 0, and a key gives one paint.
  EXPECT_EQ(radii, (std::vector<int32_t>{0, -1, -15, -150}));
  EXPECT_EQ(Painted(), ExpectedPaint());
}

TEST_F(Form1Test, TabGoesAlfaBetaButtonRAndBack) {
  Show();
  FForm.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&FForm));
  EXPECT_TRUE(EditOf(FForm.SpinEdit1)->hasFocus());
  EXPECT_EQ(EditOf(FForm.SpinEdit1)->selectedText(), "0");
  // The walk starts in the Alfa field, which so comes last; the button stands between Beta and R.
  const std::vector<QWidget*> order = {EditOf(FForm.SpinEdit2), FForm.Button1,
                                       EditOf(FForm.SpinEdit3), EditOf(FForm.SpinEdit1)};
  for (QWidget* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
  }
}

// A Wayland compositor sends keys along with its focus, and Qt makes the
// window active only once it has heard back from the compositor: keys that
// reach the window before then go to the fields all the same, in the tab
// order.
TEST_F(Form1Test, KeysBeforeTheWindowIsActiveReachTheFieldsInTabOrder) {
  FForm.show();
  // Once the window is active the usual focus rules apply and the test would prove nothing.
  ASSERT_FALSE(FForm.isActiveWindow());
  const auto key = [this](Qt::Key code) {
    // Sent to the window and not to a widget, so the window has to find the field by itself.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, code, Qt::NoModifier);
      QCoreApplication::sendEvent(FForm.windowHandle(), &event);
    }
  };
  key(Qt::Key_Up);
  // Alfa to Beta, to the button, to R: the third Tab puts the Down key in the R field, 219 - 1 =
  // 218.
  for (int field = 0; field < 3; ++field) key(Qt::Key_Tab);
  key(Qt::Key_Down);
  EXPECT_EQ(FForm.SpinEdit1->Text(), "1");
  EXPECT_EQ(FForm.SpinEdit2->Text(), "0");
  EXPECT_EQ(FForm.SpinEdit3->Text(), "218");
}

TEST_F(Form1Test, AnExposedPartShowsTheMovedCentreAndTheNextRepaintShowsAll) {
  Show();
  const QImage before = Painted();
  QTest::mouseClick(FForm.PaintBox, Qt::LeftButton, {}, QPoint(200, 150));
  // In the drawing area's coordinates; the expose below wants the window's, hence the offset.
  const QRect exposed(150, 100, 120, 90);
  // What a window system's expose hands over: the part of the window that
  // another window has left.
  const QPoint offset = FForm.PaintBox->mapTo(&FForm, QPoint());
  QWindowSystemInterface::handleExposeEvent(FForm.windowHandle(),
                                            QRegion(exposed.translated(offset)));
  QWindowSystemInterface::flushWindowSystemEvents();
  // A left press does not repaint, so outside the exposed part the old picture stays, and inside
  // it the globe is at its new centre.
  QImage expected = before;
  QPainter(&expected).drawImage(exposed.topLeft(), ExpectedPaint().copy(exposed));
  EXPECT_EQ(Painted(), expected);
  QTest::keyClick(EditOf(FForm.SpinEdit1), Qt::Key_Up);
  EXPECT_EQ(Painted(), ExpectedPaint());
}

// The regions of the drawing area's paints, as Qt asks for them.
class TPaintRegions : public QObject {
 public:
  explicit TPaintRegions(QWidget* widget) { widget->installEventFilter(this); }
  std::vector<QRegion> Regions;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      Regions.push_back(static_cast<QPaintEvent*>(event)->region());
    // False lets the paint go on to the widget; true would swallow it.
    return false;
  }
};

TEST_F(Form1Test, ARepaintTouchesOnlyTheBoxesOfTheGlobeShownAndToBeShown) {
  Show();
  FForm.SpinEdit3->SetText("40");
  const QPoint center(FForm.CenterX(), FForm.CenterY());
  // Installed after R is set, so that the paint of that change is not among the regions.
  const TPaintRegions paints(FForm.PaintBox);
  QTest::mouseClick(FForm.PaintBox, Qt::RightButton, {}, center + QPoint(100, 0));
  ASSERT_EQ(paints.Regions.size(), 1u);
  const QRect painted = paints.Regions[0].boundingRect();
  // The old globe spans 40 either side of the centre and the new one lies 100 to the right: 40 +
  // 100 + 40 = 180 wide and 80 high.
  const QRect outlines(center - QPoint(40, 40), QSize(180, 80));
  EXPECT_TRUE(painted.contains(outlines)) << painted.x() << "," << painted.y();
  EXPECT_TRUE(outlines.adjusted(0, 0, 1, 1).contains(painted)) << painted.width();
  EXPECT_EQ(Painted(), ExpectedPaint());
}

TEST_F(Form1Test, ADeviceWithoutPixelsToDrawOnGetsTheSamePaint) {
  Show();
  FForm.SpinEdit1->SetText("20");
  QPicture recorded;
  // A QPicture stores drawing commands and has no pixels; they are played back on white, so the
  // black ground has to be among them.
  FForm.PaintBox->render(&recorded);
  QImage played(FForm.PaintBox->size(), QImage::Format_RGB32);
  played.fill(Qt::white);
  QPainter(&played).drawPicture(0, 0, recorded);
  EXPECT_EQ(played, ExpectedPaint());
}

// A 16-bit screen, or an image of another format: the paint goes through an
// image of the area's own, which Qt converts.
TEST_F(Form1Test, ADeviceOfAnotherPixelFormatGetsTheSamePaint) {
  Show();
  FForm.SpinEdit1->SetText("20");
  QImage shallow(FForm.PaintBox->size(), QImage::Format_RGB16);
  shallow.fill(Qt::white);
  FForm.PaintBox->render(&shallow);
  // The expected picture goes through the same loss of colour depth, so exact equality can be
  // asked.
  EXPECT_EQ(shallow, ExpectedPaint().convertToFormat(QImage::Format_RGB16));
}

TEST_F(Form1Test, ARepaintBeforeTheWindowIsShownPaintsNothing) {
  FForm.PaintBox->Repaint();
  FForm.SpinEdit3->SetValue(100);
  EXPECT_EQ(FPaints, 0);
  EXPECT_EQ(FForm.Radius(), 100);
}

TEST_F(Form1Test, CloseEndsTheLoopWithExitCodeZeroAndLaterPaintsDrawNothing) {
  // Runs inside the loop that Run starts below, which close() then ends. The form has to stay
  // usable after it, since the steps that follow still call it.
  QTimer::singleShot(0, &FForm, [this] {
    FForm.close();
    FPaints = 0;
    FForm.PaintBox->Repaint();
    FForm.PaintBoxPaint(FForm.PaintBox);
    Wheel(120);
  });
  EXPECT_EQ(ui::Application().Run(), 0);
  EXPECT_EQ(FPaints, 0);
}

// The open-picture dialog replaced by a script: cancelled, or confirmed with
// a file name.
class TScriptedDialog : public ui::TOpenPictureDialog {
 public:
  explicit TScriptedDialog(std::optional<QString> answer) : FAnswer(std::move(answer)) {}

  bool Execute() override {
    // A cancelled dialog leaves FileName as it was.
    if (FAnswer) FileName = *FAnswer;
    return FAnswer.has_value();
  }

 private:
  std::optional<QString> FAnswer;
};

class Button1ClickTest : public Form1Test {
 protected:
  Button1ClickTest() { Show(); }

  // Clicks "Open Picture" with the dialog answering as given.
  void OpenPicture(std::optional<QString> answer) {
    // The form owns the script from here on, in place of the dialog it had.
    FForm.OpenPictureDialog1 = std::make_unique<TScriptedDialog>(std::move(answer));
    FPaints = 0;
    QTest::mouseClick(FForm.Button1, Qt::LeftButton);
  }

  static QString Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    return QString::fromStdString(picture::testing::WriteTempFile(name, bytes));
  }

  // A 2 x 2 picture: red over blue.
  const QString FRedOverBlue = Write(
      "red-over-blue.bmp",
      picture::testing::WriteBmp({.Width = 2,
                                  .Height = 2,
                                  .PixelData = picture::testing::PaddedRows(
                                      {{0xFF, 0, 0, 0xFF, 0, 0}, {0, 0, 0xFF, 0, 0, 0xFF}})}));
  // Bitmap rows are stored from the bottom up, blue byte first, so the file's first row is the
  // lower, blue one; here the upper row comes first, as opacity, red, green, blue.
  const picture::TBitmap FRedOverBlueBitmap{
      2, 2, {0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu}};
};

TEST_F(Button1ClickTest, RepaintsOnceWithWhatTheDialogGave) {
  const picture::TBitmap empty;
  const struct {
    const char* name;
    std::optional<QString> answer;
    const picture::TBitmap& shown;
  } cases[] = {
      {"a confirmed bitmap is drawn under the globe", FRedOverBlue, FRedOverBlueBitmap},
      {"a cancelled dialog only repaints", std::nullopt, FRedOverBlueBitmap},
      {"a zero-byte file removes the picture", Write("empty.bmp", {}), empty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the case with a picture in place, so that a cancel has something to keep and the
    // empty file something to remove. Its paint is not counted, as the next call sets FPaints to
    // 0.
    OpenPicture(FRedOverBlue);
    OpenPicture(c.answer);
    EXPECT_EQ(FPaints, 1);
    EXPECT_EQ(Painted(), ExpectedPaint(c.shown));
  }
}

TEST_F(Button1ClickTest, AFileThatCannotBeReadIsShownInTheErrorBoxAndThePictureStays) {
  OpenPicture(FRedOverBlue);
  const QString missing = QString::fromStdString(testing::TempDir()) + "missing.bmp";
  const struct {
    const char* name;
    QString path;
    QString text;
  } cases[] = {
      {"five bytes", Write("five.bmp", {'B', 'M', 0, 0, 0}), "Stream read error."},
      {"a missing file", missing, "Cannot open file " + missing + "."},
      {"an icon", Write("icon.bmp", {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 0}),
       "Bitmap image is not valid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString caption;
    QString text;
    // Set up before the click, which does not return until the box is closed. The texts are noted
    // first and compared after, so a mismatch cannot leave the box open.
    testsupport::WhenModalShows([&](QWidget* box) {
      caption = box->windowTitle();
      text = qobject_cast<QMessageBox*>(box)->text();
      box->close();
    });
    OpenPicture(c.path);
    EXPECT_EQ(caption, ui::Application().Title());
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(FPaints, 0);
    FForm.PaintBox->Repaint();
    EXPECT_EQ(Painted(), ExpectedPaint(FRedOverBlueBitmap));
  }
}

}  // namespace

namespace {

// One step of a walk through the window's uses, and the picture it leaves
// under the globe.
struct TWalkStep {
  const char* Name;
  std::function<void()> Take;
};

// The form repaints parts of the area, so a mistake would show as remains of an earlier globe or
// picture. The steps build on one another in this order, and after a step the window must match a
// paint from nothing.
TEST_F(Button1ClickTest, EveryStepOfAWalkLeavesWhatAFullPaintShows) {
  std::vector<std::vector<uint8_t>> rows(200, std::vector<uint8_t>(900));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < 300; ++x) {
      // The casts keep the low byte, so the shade starts again at 256: x = 299 gives 43.
      rows[y][3 * x] = static_cast<uint8_t>(x);
      rows[y][3 * x + 1] = static_cast<uint8_t>(y);
      rows[y][3 * x + 2] = static_cast<uint8_t>(x + y);
    }
  }
  const QString gradient =
      Write("gradient.bmp",
            picture::testing::WriteBmp(
                {.Width = 300, .Height = 200, .PixelData = picture::testing::PaddedRows(rows)}));
  picture::TBitmap gradientBitmap;
  gradientBitmap.LoadFromFile(gradient.toStdString());
  const picture::TBitmap none;
  // The picture expected under the globe. Steps that change it set this after OpenPicture; the
  // others leave it.
  const picture::TBitmap* shown = &none;
  const auto up = [](ui::TSpinEdit* field) { QTest::keyClick(EditOf(field), Qt::Key_Up); };
  const auto rightPress = [this] {
    QTest::mouseClick(FForm.PaintBox, Qt::RightButton, {}, {100, 80});
  };
  // R 2000 followed by R 10 has the repaint clear the whole area for a globe 20 pixels wide.
  const TWalkStep steps[] = {
      {"Alfa up", [&] { up(FForm.SpinEdit1); }},
      {"Beta 45", [&] { FForm.SpinEdit2->SetText("45"); }},
      {"R 60", [&] { FForm.SpinEdit3->SetText("60"); }},
      {"a right press", [&] { rightPress(); }},
      {"the wheel", [&] { Wheel(1200); }},
      {"a picture larger than the globe",
       [&] {
         OpenPicture(gradient);
         shown = &gradientBitmap;
       }},
      {"Beta up over the picture", [&] { up(FForm.SpinEdit2); }},
      {"a left press, then Alfa up",
       [&] {
         // The press moves the centre without a paint, so the next repaint has to clear the globe
         // at its old place and draw it at the new one.
         QTest::mouseClick(FForm.PaintBox, Qt::LeftButton, {}, {400, 300});
         up(FForm.SpinEdit1);
       }},
      {"R 2000 fills the area", [&] { FForm.SpinEdit3->SetText("2000"); }},
      {"R 10", [&] { FForm.SpinEdit3->SetText("10"); }},
      {"a larger window", [&] { FForm.resize(700, 650); }},
      {"Alfa up in it", [&] { up(FForm.SpinEdit1); }},
      {"a smaller window", [&] { FForm.resize(400, 300); }},
      {"a cancelled dialog", [&] { OpenPicture(std::nullopt); }},
      {"no picture",
       [&] {
         OpenPicture(Write("none.bmp", {}));
         shown = &none;
       }},
      {"R -150", [&] { FForm.SpinEdit3->SetText("-150"); }},
  };
  for (const TWalkStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Take();
    QApplication::processEvents();
    EXPECT_EQ(Painted(), ExpectedPaint(*shown));
  }
}

}  // namespace
