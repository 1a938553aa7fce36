// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/bus_connection.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QString>

#include <string>

namespace e2e {
namespace {

// Opens a bus connection under a name and ends it by that name; argc and argv are static because
// QCoreApplication keeps references to them for as long as it lives.
QDBusConnection ConnectTo(const std::string& address, const std::string& name) {
  static int argc = 1;
  static char program[] = "e2e";
  static char* argv[] = {program, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  return QDBusConnection::connectToBus(QString::fromStdString(address),
                                       QString::fromStdString(name));
}

}  // namespace

TBusConnection::TBusConnection(const std::string& address, const std::string& name)
    : FConnection(ConnectTo(address, name)) {}

// Destroying FConnection alone would leave the connection open, since Qt keeps its own reference
// under the name.
TBusConnection::~TBusConnection() { QDBusConnection::disconnectFromBus(FConnection.name()); }

}  // namespace e2e
