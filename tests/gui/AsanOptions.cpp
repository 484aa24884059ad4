// Under the asan preset, no leak report for the windowed tests: the software GL driver compiles
// shaders to machine code that allocates and keeps memory for the life of the process, and frames
// of that code cannot be unwound, so no suppression can name them. Memory errors are still caught
// here, and leaks of our own code are checked by the headless tests, which draw the same trees.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
