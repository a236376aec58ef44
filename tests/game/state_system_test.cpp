// State machines: changes wait as pending until the owner applies them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/CFSystem.h"
#include "game/core/Util_CStateSystem.h"

namespace {

// Writes each callback as "name.call " into a log shared by the states of one machine, so a single
// string comparison checks both which calls came and their order across states. StateAllowed
// writes nothing, so a refusal by it leaves no trace in the log.
struct Probe : Util_CState {
  std::string* log = nullptr;
  int allowed = 1;
  // The one target this state refuses to be left for.
  Util_CState* refuseLeavingTo = nullptr;
  void note(const char* what) { *log += std::string(name) + "." + what + " "; }
  void Update() override { note("Update"); }
  void PostUpdate() override { note("PostUpdate"); }
  void Input() override { note("Input"); }
  void Render_Midground(TFRoomViewInfo*) override { note("Mid"); }
  void Render_Foreground(TFRoomViewInfo*) override { note("Fore"); }
  void LoseFocus() override { note("Lose"); }
  void GainFocus() override { note("Gain"); }
  int StateAllowed() override { return allowed; }
  int ChangeToStateAllowed(Util_CState* target) override {
    note("Leave?");
    return target != refuseLeavingTo;
  }
};

// The probes point at this object's own log and are set up with the address of its sys, so a
// Machine must stay where it was built: a copy would still write to the first one's log.
struct Machine {
  std::string log;
  Util_CStateSystem sys{nullptr, "Test"};
  Probe a, b, c;
  Machine() {
    for (Probe* p : {&a, &b, &c}) p->log = &log;
    a.Setup("A", &sys);
    b.Setup("B", &sys);
    c.Setup("C", &sys);
  }
  // One owner frame: input, update, post-update, apply, both render passes.
  void frame() {
    sys.Input();
    sys.Update();
    sys.PostUpdate();
    // Applied after both updates and before the passes: a state entered in this frame is drawn in
    // it but gets its first Update in the next.
    sys.ApplyPendingState();
    sys.Render_Midground(nullptr);
    sys.Render_Foreground(nullptr);
  }
};

// A null current or pending stands for no state; EXPECT_STREQ takes two nulls as equal.
struct Case {
  const char* name;
  std::function<void(Machine&)> act;
  const char* log;
  const char* current;
  const char* pending;
  float time, previousTime;
};

TEST(StateSystem, ChangesAndFrames) {
  // One Update then adds exactly 1 to the time in state, which keeps the expected times whole
  // numbers.
  CFSystem::deltaT60ths = 1.0f;
  // Each case starts with A current for one frame (time 1), log cleared.
  const Case cases[] = {
      {"a change to the current state is refused, its time runs on",
       [](Machine& m) {
         EXPECT_EQ(m.sys.ChangeToState(&m.a), 0);
         m.frame();
       },
       "A.Input A.Update A.PostUpdate A.Mid A.Fore ", "A", nullptr, 2.0f, 0.0f},
      {"a second request replaces the pending one, asking the current state",
       [](Machine& m) {
         EXPECT_EQ(m.sys.ChangeToState(&m.b), 1);
         // B is pending already, so this is refused without asking A: three requests, but two
         // "A.Leave? " in the log.
         EXPECT_EQ(m.sys.ChangeToState(&m.b), 0);
         EXPECT_EQ(m.sys.ChangeToState(&m.c), 1);
       },
       "A.Leave? A.Leave? ", "A", "C", 1.0f, 0.0f},
      {"while pending Update and PostUpdate are skipped and the time stands; Input and the passes run",
       [](Machine& m) {
         m.sys.ChangeToState(&m.b);
         m.sys.Input();
         m.sys.Update();
         m.sys.PostUpdate();
         m.sys.Render_Midground(nullptr);
         m.sys.Render_Foreground(nullptr);
       },
       "A.Leave? A.Input A.Mid A.Fore ", "A", "B", 1.0f, 0.0f},
      {"an applied change: the old state loses focus, the time restarts",
       [](Machine& m) {
         m.sys.ChangeToState(&m.b);
         // A's time of 1 becomes the previous time; B stays at 0, as Update was skipped while the
         // change was pending.
         m.frame();
       },
       "A.Leave? A.Input A.Lose B.Gain B.Mid B.Fore ", "B", nullptr, 0.0f, 1.0f},
      {"a state that may not be entered never becomes pending",
       [](Machine& m) {
         m.b.allowed = 0;
         EXPECT_EQ(m.sys.ChangeToState(&m.b), 0);
       },
       "", "A", nullptr, 1.0f, 0.0f},
      {"the current state may refuse to be left",
       [](Machine& m) {
         m.a.refuseLeavingTo = &m.b;
         EXPECT_EQ(m.sys.ChangeToState(&m.b), 0);
         // Refused before A is asked, hence a single "A.Leave? " for the two requests.
         EXPECT_EQ(m.sys.ChangeToState(nullptr), 0);
       },
       "A.Leave? ", "A", nullptr, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    ASSERT_EQ(m.sys.count, 3);
    EXPECT_EQ(m.sys.ChangeToState(&m.a), 1);
    m.sys.ApplyPendingState();
    EXPECT_EQ(m.log, "A.Gain ");  // the first change calls no LoseFocus
    EXPECT_EQ(m.sys.previousState, nullptr);
    // Brings A's time to 1; the log is cleared after it, so a case's expected log holds its own
    // calls only.
    m.sys.Update();
    m.log.clear();
    c.act(m);
    EXPECT_EQ(m.log, c.log);
    EXPECT_STREQ(m.sys.currentState ? m.sys.currentState->name : nullptr, c.current);
    EXPECT_STREQ(m.sys.pendingState ? m.sys.pendingState->name : nullptr, c.pending);
    EXPECT_FLOAT_EQ(m.sys.timeInState, c.time);
    EXPECT_FLOAT_EQ(m.sys.previousTimeInState, c.previousTime);
  }
}

}  // namespace
