// SPDX-License-Identifier: GPL-2.0-or-later
#include "orbelin1.h"

#include <QFile>

#include <cstdint>
#include <functional>
#include <memory>

#include "globe/painter.h"
#include "globe/surface.h"
#include "globe/wrapping.h"
#include "ui/controls.h"
#include "ui/events.h"
#include "ui/form.h"
#include "ui/paint_box.h"
#include "ui/picture_dialog.h"
#include "ui/spin_edit.h"

// Builds the main window and turns its events into a view of the globe. FormCreate makes the
// picture and the pens, which live until FormClose. In between, the handlers move the centre or
// change the radius, and PaintBoxPaint passes that state to the painter in one call, with the two
// angles read from their fields at that moment.
TForm1* Form1 = nullptr;

TForm1::TForm1() {
  LoadLayout();
  // Binding comes second: it needs the controls to exist, and the zeros that LoadLayout sets in
  // the fields reach no handler of this form.
  BindEvents();
}

TForm1::~TForm1() = default;

void TForm1::LoadLayout() {
  setWindowTitle("Orbelin");
  SetOuterBounds({232, 113, 573, 587});
  SetColor(Qt::black);
  SetDesignFont("MS Sans Serif", 11);

  PaintBox = new ui::TPaintBox(this);
  Place(PaintBox, {0, 41, 565, 512}, ui::TAlign::alClient);
  OpenPictureDialog1 = std::make_unique<ui::TOpenPictureDialog>();
  Panel1 = new ui::TPanel(this);
  Place(Panel1, {0, 0, 565, 41}, ui::TAlign::alTop);
  Label1 = new ui::TLabel("Alfa:", Panel1);
  Place(Label1, {96, 12, 21, 13});
  Label2 = new ui::TLabel("Béta:", Panel1);
  Place(Label2, {224, 12, 25, 13});
  Label3 = new ui::TLabel("R :", Panel1);
  Place(Label3, {344, 12, 14, 13});
  SpinEdit1 = new ui::TSpinEdit(Panel1);
  Place(SpinEdit1, {128, 8, 65, 22});
  SpinEdit1->SetValue(0);
  SpinEdit2 = new ui::TSpinEdit(Panel1);
  Place(SpinEdit2, {264, 8, 65, 22});
  SpinEdit2->SetValue(0);
  Button1 = new ui::TButton("Open Picture", Panel1);
  Place(Button1, {8, 8, 75, 25});
  SpinEdit3 = new ui::TSpinEdit(Panel1);
  Place(SpinEdit3, {384, 8, 65, 22});
  SpinEdit3->SetValue(0);
  SpinEdit1->SetAccessibleName(Label1->text());
  SpinEdit2->SetAccessibleName(Label2->text());
  SpinEdit3->SetAccessibleName(Label3->text());
  // Button1 comes third, though it stands leftmost on the panel.
  setTabOrder(SpinEdit1, SpinEdit2);
  setTabOrder(SpinEdit2, Button1);
  setTabOrder(Button1, SpinEdit3);
  ScaleLayout();
}

void TForm1::BindEvents() {
  PaintBox->OnPaint = std::bind_front(&TForm1::PaintBoxPaint, this);
  PaintBox->OnMouseDown = std::bind_front(&TForm1::PaintBoxMouseDown, this);
  Button1->OnClick = std::bind_front(&TForm1::Button1Click, this);
  SpinEdit1->OnChange = std::bind_front(&TForm1::SpinEdit1Change, this);
  SpinEdit2->OnChange = std::bind_front(&TForm1::SpinEdit1Change, this);
  SpinEdit3->OnChange = std::bind_front(&TForm1::SpinEdit1Change, this);
  OnCreate = std::bind_front(&TForm1::FormCreate, this);
  OnClose = std::bind_front(&TForm1::FormClose, this);
  OnResize = std::bind_front(&TForm1::FormResize, this);
  OnMouseWheel = std::bind_front(&TForm1::FormMouseWheel, this);
}

// Testing FBackground covers the pens too, since FormCreate and FormClose make and release all
// three; a paint before FormCreate draws nothing either.
void TForm1::PaintBoxPaint(QObject*) {
  // After FormClose the picture and the pens are gone, and so is the paint.
  if (!FBackground) return;
  globe::PaintGlobe(PaintBox->Canvas(), {.CenterX = FCenterX,
                                         .CenterY = FCenterY,
                                         .Radius = FRadius,
                                         .Alfa = SpinEdit1->Value(),
                                         .Beta = SpinEdit2->Value(),
                                         .Background = *FBackground,
                                         .GridPen = *FGridPen,
                                         .OutlinePen = *FOutlinePen});
}

// Serves all three fields, so a changed angle also sets the radius back to SpinEdit3's value,
// whatever the wheel made of it.
void TForm1::SpinEdit1Change(QObject*) {
  FRadius = SpinEdit3->Value();
  PaintBox->Repaint();
}

// A load that throws skips both the drawing and the repaint; a cancelled dialog still repaints.
void TForm1::Button1Click(QObject*) {
  if (OpenPictureDialog1->Execute()) {
    FBackground->LoadFromFile(QFile::encodeName(OpenPictureDialog1->FileName).toStdString());
    PaintBox->Canvas().Draw(0, 0, *FBackground);
  }
  PaintBox->Repaint();
}

void TForm1::FormCreate(QObject*) {
  FBackground = std::make_unique<picture::TBitmap>();
  const int32_t h = PaintBox->Height();
  // The diameter takes about six sevenths of the height: 512 gives 1536 / 7 = 219.
  const int32_t r = (3 * h) / 7;
  FRadius = r;
  SpinEdit3->SetValue(r);
  FOutlinePen = std::make_unique<globe::TPen>();
  FGridPen = std::make_unique<globe::TPen>();
  FOutlinePen->Color = globe::clNavy;
  FOutlinePen->Width = 1;
  FGridPen->Color = globe::clGray;
}

void TForm1::FormClose(QObject*, ui::TCloseAction&) {
  FBackground.reset();
  FOutlinePen.reset();
  FGridPen.reset();
}

// Drops a centre set by the mouse; a width of 565 gives 282.
void TForm1::FormResize(QObject*) {
  FCenterX = PaintBox->Width() / 2;
  FCenterY = PaintBox->Height() / 2;
}

// Any button moves the centre, but only the right one repaints at once; otherwise the move shows
// at the next paint.
void TForm1::PaintBoxMouseDown(QObject*, ui::TMouseButton button, Qt::KeyboardModifiers, int32_t x,
                               int32_t y) {
  FCenterX = x;
  FCenterY = y;
  if (button == ui::TMouseButton::mbRight) PaintBox->Repaint();
}

void TForm1::FormMouseWheel(QObject*, Qt::KeyboardModifiers, int32_t wheelDelta, QPoint, bool&) {
  // The division cuts towards zero: a delta of -120 takes 12 pixels off, and one of 9 changes
  // nothing. SpinEdit3 keeps its value.
  FRadius = globe::WrappingAdd(FRadius, wheelDelta / 10);
  PaintBox->Repaint();
}
