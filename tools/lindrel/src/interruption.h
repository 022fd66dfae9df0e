// Ctrl-C and SIGTERM during a long job: the handler only notes the signal; the job checks for it
// between blocks and unwinds, so that unfinished files are removed on the way out.
#pragma once

namespace lindrel::tool {

// Catches SIGINT and SIGTERM from now on.
void catchInterruptions();

// Throws Interrupted when one of them has arrived.
void throwIfInterrupted();

}  // namespace lindrel::tool
