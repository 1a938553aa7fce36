// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "globe/surface.h"
#include "picture/bitmap.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/paint_box.h"
#include "ui/picture_dialog.h"
#include "ui/spin_edit.h"

// The main window: a tool panel with the angle and radius fields over the
// drawing area where the globe is painted.
class TForm1 : public ui::TForm {
 public:
  TForm1();
  ~TForm1() override;

  ui::TPanel* Panel1;        // the tool panel along the top
  ui::TLabel* Label1;        // "Alfa:"
  ui::TLabel* Label2;        // "Béta:"
  ui::TSpinEdit* SpinEdit1;  // Alfa, the turn about the screen's horizontal axis
  ui::TSpinEdit* SpinEdit2;  // Béta, the turn about its vertical axis
  ui::TPaintBox* PaintBox;   // the drawing area below the panel
  std::unique_ptr<ui::TOpenPictureDialog> OpenPictureDialog1;
  ui::TButton* Button1;      // "Open Picture"
  ui::TLabel* Label3;        // "R :"
  ui::TSpinEdit* SpinEdit3;  // R, the globe's radius in pixels

  void PaintBoxPaint(QObject* sender);
  void SpinEdit1Change(QObject* sender);
  void Button1Click(QObject* sender);
  void FormCreate(QObject* sender);
  void FormClose(QObject* sender, ui::TCloseAction& action);
  void FormResize(QObject* sender);
  void PaintBoxMouseDown(QObject* sender, ui::TMouseButton button, Qt::KeyboardModifiers shift,
                         int32_t x, int32_t y);
  void FormMouseWheel(QObject* sender, Qt::KeyboardModifiers shift, int32_t wheelDelta,
                      QPoint mousePos, bool& handled);

  // The view state, for those who look at the window from outside.
  int32_t CenterX() const { return FCenterX; }
  int32_t CenterY() const { return FCenterY; }
  int32_t Radius() const { return FRadius; }

 private:
  void LoadLayout();
  void BindEvents();

  std::unique_ptr<picture::TBitmap> FBackground;
  std::unique_ptr<globe::TPen> FOutlinePen;
  std::unique_ptr<globe::TPen> FGridPen;
  int32_t FCenterX = 0;
  int32_t FCenterY = 0;
  int32_t FRadius = 0;
};

extern TForm1* Form1;
