// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <string>

namespace e2e {

// The test's connection to a session's bus, under a name of the session's
// own: Qt keeps connections by name, and the next session, on a bus of its
// own, gets a new one. Ended with the object. Qt's D-Bus wants an
// application object, which the first connection makes.
class TBusConnection {
 public:
  TBusConnection(const std::string& address, const std::string& name);
  TBusConnection(const TBusConnection&) = delete;
  TBusConnection& operator=(const TBusConnection&) = delete;
  ~TBusConnection();

  // The bus's own interface (names, services), and a call answered.
  QDBusConnectionInterface* Interface() const { return FConnection.interface(); }
  QDBusMessage Call(const QDBusMessage& message) { return FConnection.call(message); }

 private:
  QDBusConnection FConnection;
};

}  // namespace e2e
