// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <Qt>

#include <optional>

namespace ui {

// How a form's window is fitted to the desktop that shows it, so that its
// outer bounds are the designed ones and its pixels whole: one step for each
// thing that a desktop does, each answering the client area's bounds or
// size that fit, where they change. It asks nothing of the window system
// itself: the form hands it what the window learns and carries out what it
// answers.
class TWindowFit {
 public:
  enum class TStage {
    kUnshown,  // not yet shown
    kShown,    // shown; a frame stated once the window is mapped may change the fit
    kFramed,   // fitted to a frame, with margins, stated once the window was mapped
  };

  // The window's outer bounds as designed, frame and caption included. A
  // window without them is left the size it is given, but for its device
  // pixels.
  void Design(const QRect& outerBounds) { FOuterBounds = outerBounds; }
  bool Designed() const { return !FOuterBounds.isEmpty(); }

  TStage Stage() const { return FStage; }

  // Before the window first shows, with the frame that the window manager
  // said it will add: no margins where none runs, nothing where it did not
  // answer (KWin). The client area's bounds, the frame's margins inside the
  // designed outer bounds.
  std::optional<QRect> BeforeShowing(std::optional<QMargins> frameSaid);
  // Whether the window manager said nothing of its frame beforehand, so that
  // it is worth waiting a moment for the frame it states once it has mapped
  // the window.
  bool FrameUnsaid() const { return !FFrame; }

  // A frame that the window manager stated once it mapped the window, or
  // nothing where none is stated (KWin states it only then; GNOME 48 first
  // answers none, then puts its title bar on). It wins over the one said
  // before: the client area's bounds where it differs from the frame fitted
  // to. A frame of nothing keeps the stage: it may be an answer that load
  // delayed, before the real frame.
  std::optional<QRect> FrameStated(std::optional<QMargins> frame);

  // The frame that Qt draws round the client area itself, known once the
  // window first shows on Wayland where the compositor leaves the frame to
  // the program (weston, GNOME): the client size within the designed outer
  // size, where it has margins.
  std::optional<QSize> OwnFrameDrawn(const QMargins& frame) const;

  // OnCreate ran for device pixels of this ratio.
  void CreatedAt(double ratio) { FCreatedRatio = ratio; }
  // Whether the window, exposed for the first time at this ratio, shows
  // pixels of another ratio than the form was created for: a Wayland
  // compositor tells a window its ratio (125 %, say) only once it shows it,
  // and Qt takes the screen's (200 %) until then.
  bool FirstExposedAtAnotherRatio(double ratio);

  // At a ratio that the size was not yet fitted to, the nearest client size
  // that is, with the frame that Qt draws (drawnFrame), a whole number of
  // device pixels each way, where it differs from size: a compositor
  // resamples a buffer of a fractional size, and lines a pixel wide come
  // out doubled or dropped.
  std::optional<QSize> WholeDevicePixels(QSize size, const QMargins& drawnFrame, double ratio);

  // After the window took another size at the ratio that it was last fitted
  // to (the user dragged its frame, the compositor chose one): the largest
  // client size within it that is, with the frame that Qt draws, a whole
  // number of device pixels each way, where it differs. A compositor allows
  // a size no larger than its own while it resizes a window, and resamples a
  // buffer of a fractional size wherever its edges fall between output
  // pixels. A maximised or full-screen window keeps the size it is given: it
  // fills the screen there, and KWin puts it on whole output pixels.
  std::optional<QSize> Resized(QSize size, const QMargins& drawnFrame, double ratio,
                               Qt::WindowStates states) const;

 private:
  QRect FOuterBounds;
  TStage FStage = TStage::kUnshown;
  // The frame that the client area is fitted to; none where the window
  // manager has not said or stated one.
  std::optional<QMargins> FFrame;
  double FCreatedRatio = 0;
  bool FExposed = false;
  double FFittedRatio = 0;
};

}  // namespace ui
