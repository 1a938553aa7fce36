// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/session.h"

// What the cases share: a session of the row's desktop, started, and a wait
// for the views that its drawing area shows.
namespace e2e {

class SessionCase : public testing::TestWithParam<TSessionKind> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program and waits for a frame of its window, or for the
  // start view.
  void StartShowingAFrame();
  void StartShowingTheStartView();
  // Waits until the drawing area shows the view.
  bool Shows(int32_t alfa, int32_t radius, std::optional<QPoint> center = std::nullopt);
  // Prints how long the event took since the moment, for the figures.
  void PrintSince(const char* what, std::chrono::steady_clock::time_point since) const;

  std::unique_ptr<TSession> FSession;
};

// The designed outer size at an output scale, as the program takes it.
QSize DesignedOuterSize(double scale);

// The desktop's sessions that have each of the capabilities.
std::vector<TSessionKind> SessionsThatCan(std::initializer_list<TCapability> capabilities);

std::string NameOf(const testing::TestParamInfo<TSessionKind>& info);

// A row as GoogleTest prints it: by its name.
void PrintTo(const TSessionKind& kind, std::ostream* out);

}  // namespace e2e
