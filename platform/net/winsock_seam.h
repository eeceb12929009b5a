// Test seam of the sockets layer: the one system call that would put a packet on the wire.
// Tests replace it to prove that a refused address never reaches the system.
#pragma once

namespace zephal::net {

// Same contract as connect(2), with the address type erased so this header needs no POSIX headers.
using ConnectSyscall = int (*)(int fd, const void* addr, unsigned addrLen);

// Installs `fn` (null restores the system's) and returns the previous one.
ConnectSyscall SetConnectSyscall(ConnectSyscall fn);

}  // namespace zephal::net
