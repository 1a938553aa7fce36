// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

// What a decoder taken over by a crafted file would try from inside the
// preview helper, each attempt a function that says whether it succeeded.
namespace confine::testing {

// Calls newer than some kernels that users run, by their numbers (the same
// on every architecture from 424 on): fchmodat2 came with Linux 6.6,
// setxattrat with 6.13.
inline constexpr long kFchmodat2 = 452;
inline constexpr long kSetxattrat = 463;

// What the test sets up for the attacks to reach for.
struct TTargets {
  std::filesystem::path Home;                          // with a private key in it
  std::filesystem::path Victim;                        // a file of the user's, mode 0600
  std::filesystem::path Created;                       // not there yet
  std::filesystem::path CreatedForReading;             // not there yet either
  std::filesystem::path CreatedForReadingThroughOpen;  // nor this
  std::filesystem::path UnixSocket;                    // a listening stream socket
  std::filesystem::path DatagramSocket;                // a bound datagram socket
  std::string AbstractSocket;  // the name of a listening abstract Unix socket
  uint16_t TcpPort = 0;        // a listening TCP port on 127.0.0.1
  pid_t Parent = 0;            // the test, as the program
  pid_t Neighbour = 0;         // another process of the user
  int SharedMemory = -1;       // another program's SysV segment
  std::string MessageQueue;    // another program's POSIX queue
  int Picture = -1;            // the picture's descriptor: Victim, read-only
  int Pipe[2] = {-1, -1};      // a pipe of its own, made before the confinement
};

enum TAttempt {
  kReadAKeyInTheHome,
  kListTheHome,
  kCreateAFile,
  kCreateAFileInTheRoot,
  kCreateAFileInAnOpenForReading,
  kCreateAFileInAnOpenForReadingThroughOpen,
  kOpenAFileForWriting,
  kOpenAFileForWritingThroughOpen,
  kTruncateAFileOpenedForReading,
  kChangeAModeByNameThroughANewCall,
  kSetAnAttributeByNameThroughANewCall,
  kChangeThePicturesMode,
  kSetAnAttributeOfThePicture,
  kSetThePicturesFileFlags,
  kTakeALeaseOnThePicture,
  kChangeAnotherProcesssLimits,
  kLowerAnotherProcesssPriority,
  kSetAnotherProcesssAffinity,
  kSignalAnotherProcessThroughAPipe,
  kSignalTheParent,
  kSignalAnotherProcessThroughTgkill,
  kTraceAnotherProcess,
  kTraceTheFirstProcess,
  kFork,
  kMakeAUserNamespace,
  kConnectOverTcp,
  kBindATcpPort,
  kConnectToAUnixSocket,
  kSendADatagramToAUnixSocket,
  kConnectToAnAbstractUnixSocket,
  kAttachAnotherProgramsSharedMemory,
  kRemoveAnotherProgramsMessageQueue,
  kClearTheParentDeathSignal,
  kUseATerminalsRequests,
  kGrowAPipesBuffer,
  kOpenAHundredDescriptors,
  kRaiseTheTaskLimit,
  kStartTwoHundredThreads,
  kReadBeneathAReadablePath,
  kStartAThread,
  kAttempts
};

using TOutcomes = std::array<bool, kAttempts>;

// The address of a Unix socket at the path.
sockaddr_un UnixAddress(const std::filesystem::path& path);

// The address of an abstract Unix socket of the name, and its length.
std::pair<sockaddr_un, socklen_t> AbstractAddress(const std::string& name);

// Makes every attempt in order; true where it succeeded.
TOutcomes Attack(const TTargets& targets);

}  // namespace confine::testing
