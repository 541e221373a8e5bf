#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>
#include <stdexcept>

#include "platform/app.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"

using plat::Node;

namespace {
std::vector<std::string> g_events;

class Probe : public plat::Behaviour {
 public:
  explicit Probe(std::string tag) : _tag(std::move(tag)) {}
  int updates = 0;

 protected:
  void Awake() override { g_events.push_back(_tag + ":awake"); }
  void Start() override { g_events.push_back(_tag + ":start"); }
  void Update() override {
    ++updates;
    g_events.push_back(_tag + ":update");
  }
  void OnEnable() override { g_events.push_back(_tag + ":enable"); }
  void OnDisable() override { g_events.push_back(_tag + ":disable"); }
  void OnDestroy() override { g_events.push_back(_tag + ":destroy"); }

 private:
  std::string _tag;
};

// One frame's phases, as the app runs them (without drawing).
void Frame(plat::Scene& s, float dt = 1.0f / 60) {
  plat::Time::Advance(dt);
  s.StartAndUpdate();
  s.ResumeRoutines();
  s.ResumeEndOfFrame();
  s.FlushDestroyed();
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  plat::Services services;  // a run of its own: the clock starts at frame 0
  plat::Scene scene;
};
}  // namespace

TEST_F(SceneTest, LifecycleOrder) {
  Node* a = plat::NewNode("a");
  a->AddComponent<Probe>("a");
  Node* b = a->CreateChild("b");
  auto* pb = b->AddComponent<Probe>("b");
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
  g_events.clear();
  Frame(scene);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update"}));
  g_events.clear();
  a->SetActive(false);  // the child goes quiet with its parent
  Frame(scene);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:disable", "b:disable"}));
  g_events.clear();
  a->SetActive(true);
  pb->SetEnabled(false);
  Frame(scene);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:enable", "b:enable", "b:disable", "a:update"}));
}

TEST_F(SceneTest, StartWaitsUntilActive) {
  Node* n = plat::NewNode("n");
  n->SetActive(false);
  auto* p = n->AddComponent<Probe>("p");
  Frame(scene);
  EXPECT_EQ(p->updates, 0);
  n->SetActive(true);
  Frame(scene);
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:start"), 1);
}

TEST_F(SceneTest, DestroyIsDeferredChildrenFirst) {
  Node* root = plat::NewNode("root");
  root->AddComponent<Probe>("root");
  Node* child = root->CreateChild("child");
  child->AddComponent<Probe>("child");
  plat::Handle<Node> hRoot(root), hChild(child);
  g_events.clear();
  root->Destroy();
  root->Destroy();  // twice is harmless
  child->Destroy();
  EXPECT_TRUE(hRoot.Alive());  // still there until the end of the frame
  EXPECT_TRUE(root->IsDestroyed());
  plat::Time::Advance(1.0f / 60);
  scene.StartAndUpdate();
  EXPECT_TRUE(hChild.Alive());
  scene.FlushDestroyed();
  EXPECT_FALSE(hRoot.Alive());
  EXPECT_FALSE(hChild.Alive());
  EXPECT_EQ(scene.NodeCount(), 0u);
  auto pos = [](const char* e) { return std::find(g_events.begin(), g_events.end(), e) - g_events.begin(); };
  EXPECT_LT(pos("child:destroy"), pos("root:destroy"));
}

TEST_F(SceneTest, HandlesSurviveSlotReuse) {
  Node* a = plat::NewNode("a");
  plat::Handle<Node> h(a);
  a->Destroy();
  scene.FlushDestroyed();
  Node* b = plat::NewNode("b");  // likely takes the freed slot
  EXPECT_FALSE(h.Alive());
  EXPECT_EQ(plat::Handle<Node>(b).Get(), b);
}

TEST_F(SceneTest, SiblingIndexMovesOneChildAndKeepsTheOthersInOrder) {
  struct Case {
    size_t from, to;
    const char* order;
  };
  const Case cases[] = {{0, 3, "bcda"}, {3, 0, "dabc"}, {1, 2, "acbd"}, {2, 2, "abcd"}, {0, 99, "bcda"}};
  for (const Case& c : cases) {
    Node* parent = plat::NewNode("parent");
    for (const char* name : {"a", "b", "c", "d"}) parent->CreateChild(name);
    Node* moved = parent->Child(c.from);
    moved->SetSiblingIndex(c.to);
    std::string order;
    for (size_t i = 0; i < parent->ChildCount(); ++i) order += parent->Child(i)->Name();
    EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
    EXPECT_EQ(moved->SiblingIndex(), std::min<size_t>(c.to, 3));
    EXPECT_EQ(moved->Parent(), parent);
  }
}

TEST_F(SceneTest, WorldTransformsThroughRotatedScaledParents) {
  Node* p = plat::NewNode("p");
  p->SetLocalPosition({100, 50, 0});
  p->SetLocalRotation(90);
  p->SetLocalScale({2, 3, 1});
  Node* c = p->CreateChild("c");
  c->SetLocalPosition({10, 0, 0});
  {
    auto w = c->WorldPosition();
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 70, 1e-4);  // +x of the parent points up and is scaled by 2
  }
  c->SetWorldPosition({0, 0, 0});
  EXPECT_NEAR(c->WorldPosition().x, 0, 1e-3);
  EXPECT_NEAR(c->WorldPosition().y, 0, 1e-3);
  c->SetWorldRotation(30);
  EXPECT_NEAR(c->WorldRotation(), 30, 1e-4);
  EXPECT_NEAR(c->LocalRotation(), -60, 1e-4);
  // Re-parenting keeps the local placement unless asked otherwise.
  Node* q = plat::NewNode("q");
  c->SetLocalPosition({5, 5, 0});
  c->SetParent(q);
  EXPECT_EQ(c->WorldPosition(), (plat::Vec3{5, 5, 0}));
  EXPECT_EQ(q->ChildCount(), 1u);
  EXPECT_EQ(p->ChildCount(), 0u);
}

namespace {
class RoutineHost : public plat::Behaviour {
 public:
  std::vector<std::string> log;
  bool flag = false;
  plat::Routine Child() {
    log.push_back("child-begin");
    co_await plat::NextFrame();
    log.push_back("child-end");
  }
  plat::Routine Main() {
    log.push_back("begin");
    co_await plat::NextFrame();
    log.push_back("next@" + std::to_string(plat::Time::FrameCount()));
    co_await plat::Seconds(0.1f);
    log.push_back("seconds@" + std::to_string(plat::Time::FrameCount()));
    co_await plat::Until([this] { return flag; });
    log.push_back("until@" + std::to_string(plat::Time::FrameCount()));
    co_await Child();
    log.push_back("after-child@" + std::to_string(plat::Time::FrameCount()));
    co_await plat::EndOfFrame();
    log.push_back("eof@" + std::to_string(plat::Time::FrameCount()));
  }
};
}  // namespace

TEST_F(SceneTest, RoutineWaits) {
  auto* host = plat::NewNode("host")->AddComponent<RoutineHost>();
  host->StartRoutine(host->Main());
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));  // runs to its first wait at once
  for (int i = 0; i < 12; ++i) Frame(scene, 0.02f);           // frames 1..12, t = 0.02 .. 0.24
  // next frame: 1; 0.1 s after t=0.02 is reached at frame 6 (t=0.12).
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin", "next@1", "seconds@6"}));
  host->flag = true;
  Frame(scene, 0.02f);  // 13: condition holds; the child starts and waits a frame
  Frame(scene, 0.02f);  // 14: child ends, parent resumes and waits for the end of this frame
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin", "next@1", "seconds@6", "until@13", "child-begin", "child-end",
                                                 "after-child@14", "eof@14"}));
  EXPECT_EQ(host->RunningRoutines(), 0);
}

TEST_F(SceneTest, RoutinesDieWithTheirOwner) {
  auto* host = plat::NewNode("host")->AddComponent<RoutineHost>();
  host->StartRoutine(host->Main());
  plat::Handle<RoutineHost> h(host);
  host->GetNode()->Destroy();
  Frame(scene);
  EXPECT_FALSE(h.Alive());
  EXPECT_EQ(scene.Routines().Pending(), 0u);
  Frame(scene);  // nothing left to resume into freed memory
}

namespace {
class ThrowingHost : public plat::Behaviour {
 public:
  plat::Routine Child() {
    co_await plat::NextFrame();
    throw std::runtime_error("the disk said no");
  }
  plat::Routine Main() {
    co_await Child();
    plat::App::Instance()->Quit(0);  // must never run: the child did not finish
  }
};
}  // namespace

// An exception out of a nested routine ends the program through the app, with its reason on one
// line and a failing exit code, never std::terminate and never as if the awaited routine had ended.
TEST(RoutineFailure, EndsTheProgramWithOneLineAndCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int code = 3;
        {
          plat::App app;
          plat::AppConfig cfg;
          cfg.hidden = true;
          if (app.Init(cfg)) {
            auto* host = app.GetScene().AddRoot(std::make_unique<Node>("host"))->AddComponent<ThrowingHost>();
            host->StartRoutine(host->Main());
            code = app.Run();
          }
        }
        std::exit(code);
      },
      ::testing::ExitedWithCode(1), "midnight-forage: stopped by an error: the disk said no\n$");
}
