#pragma once

// What this build of tiderun is: the project's version and the commit it was built from
// ("unknown" outside a git checkout; "-modified" when the checkout had local changes).
struct BuildInfo {
  static const char* version();
  static const char* commit();
};
