// stb_truetype's code: Debian's libstb holds it for native builds; the browser build compiles it
// from the same header.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
