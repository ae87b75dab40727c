#pragma once

namespace bench {

// Reading a large exercise in each format the program accepts, alone and into the window,
// and writing it. Files go to a temporary folder that lives until the program ends.
void registerFileBenchmarks();

} // namespace bench
