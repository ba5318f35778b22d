#pragma once

// Has large blocks of memory (the copies of a big page that a save or a search makes for a
// moment) go back to the system when they are freed. By default the C library soon starts to
// keep blocks of that size in the heap once freed, and a program that runs all day then holds
// the peak of its busiest moment.
void ReturnLargeBlocksToSystem();
