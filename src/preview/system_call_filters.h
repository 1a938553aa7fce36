// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The preview helper's two system-call filters (seccomp, through libseccomp).
// A filter once installed holds for every thread of the process and cannot
// be lifted; the second stacks on the first. Every call that this build's
// libseccomp does not know for its architecture answers ENOSYS, as if the
// kernel had none: a call newer than the build never reaches the kernel.
// The calls they name are listed by architecture (system_call_lists.h); on a
// processor that the lists do not know, neither filter can be installed.
namespace confine {

// For the set-up of Qt and its fonts, before the untrusted input: every call
// the build knows goes through, except those that create, write, change or
// remove a file, by its name or through a descriptor. Each throws
// TWallNotRaised where its filter cannot be installed.
void ForbidWritingFiles();

// For decoding: only the calls that decoding needs, with their arguments
// checked wherever a call could reach beyond the process.
void AllowOnlyDecoding();

}  // namespace confine
