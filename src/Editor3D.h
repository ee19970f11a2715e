#pragma once

#include "BasicVector.h"
#include "MouseEvent.h"

// The world editor's state. This build carries the script-driven cube
// creation: the script starts a creation at a cell, the user moves its
// corner with the arrow and page keys and confirms with the space bar.
class Editor3D {
 public:
  // One-cube step of a key for the current view quarter.
  Int3 moveDirection(int key) const;

  void startPick(Float3 worldPosition);
  // True while a creation runs: the key then does not reach the player.
  bool handlePickKey(int key);
  bool handlePickMouse(const MouseEvent& event);
  // Outputs both corners while a creation runs; true once after confirmation.
  bool pollCubeCreation(Int3& start, Int3& current);
  void drawPick() const;

  int viewQuarter = 0;
  int dialogStep = 0;
  bool isPicking = false;
  Int3 pickPosition;
  Int3 pickStart;
  bool pickConfirmed = false;
  float cursorBoxSize = 2.5f;
};

// The world box (centre and size) that a creation between two cells fills.
void pickBox(Int3 start, Int3 current, Float3& centre, Float3& size);
