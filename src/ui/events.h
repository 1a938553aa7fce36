// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <functional>

// The event types of the window's handlers: each receives the control that
// sent it first.
namespace ui {

// What closing does after OnClose: caNone keeps the window open.
enum class TCloseAction { caNone, caHide };

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TNotifyEvent = std::function<void(QObject* sender)>;
using TCloseEvent = std::function<void(QObject* sender, TCloseAction& action)>;
using TMouseEvent = std::function<void(QObject* sender, TMouseButton button,
                                       Qt::KeyboardModifiers shift, int32_t x, int32_t y)>;
using TMouseWheelEvent = std::function<void(QObject* sender, Qt::KeyboardModifiers shift,
                                            int32_t wheelDelta, QPoint mousePos, bool& handled)>;

}  // namespace ui
