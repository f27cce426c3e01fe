#pragma once

// The inventory panel's two counters as PetsControl pushes them. The panel lives with the
// other screens, which build on this room, so the collection sees it through this face.
class PetInventoryCounters {
 public:
  virtual ~PetInventoryCounters() = default;
  // Equipped followers and the limit: "c/m".
  virtual void UpdateCountEquip(int c, int m) = 0;
  // Kinds of pet owned and the catalogue size: "c/m".
  virtual void UpdateCountOwn(int c, int m) = 0;
};
