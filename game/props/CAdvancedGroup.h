// The advanced group: a group that brings its members in, or takes them out,
// one after another at a fixed interval once "Staggered Activate" starts it.
// Pickups among the members appear as pickups do; other members are enabled
// and shown with the level's warp-in effect; taken out, all are hidden and
// disabled alike.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeGroup.h"

class CAdvancedGroup : public CFWorldNodeGroup {
 public:
  CAdvancedGroup();

  /// The node's update; then, while a staggered run is going, its step.
  void Update() override;
  /// The group's record: its flag word and the run's state; 0.
  int UserFunction1(void* cursor) override;
  /// Reads it back, the enabled bit through EnableNode; a short record changes nothing; 0.
  int UserFunction2(void* cursor) override;

  /// Starts a run from the first member: shown (bring in) or not (take out), a member each interval.
  void StartStaggering(int show, float interval);
  /// One frame of a run: the timer, and the next member once it runs out; the run ends past the last member.
  void StaggeredActivateUpdate();

  int32_t m_bStaggering = 0;
  int32_t m_bStaggerShow = 0;
  int32_t m_nStaggerIndex = 0;
  float m_fStaggerInterval = 0.0f;
  float m_fStaggerTimer = 0.0f;
};

/// The node as an advanced group (made by its factory, its class "Advanced Group" or derived), else null.
CAdvancedGroup* gAdvancedGroupOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CAdvancedGroup();
