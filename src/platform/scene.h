// The scene tree: nodes with 2D transforms and components, and the per-frame lifecycle.
//
//  Node       name, parent, children, transform, active flag, deferred destroy
//  Component  attached to a node; Awake on creation, Start before the first Update,
//             Update every frame, OnEnable/OnDisable, OnDestroy
//  Behaviour  a component that can own timed routines
//  Scene      owns the root nodes, runs the lifecycle, flushes the destroy queue
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/pool.h"
#include "platform/routine.h"

namespace plat {

class Node;
class Scene;

class Component : public Object {
 public:
  ~Component() override = default;
  Node* GetNode() const { return _node; }
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool ActiveAndEnabled() const;  // enabled and its node active in the hierarchy

 protected:
  virtual void Awake() {}      // right after being attached
  virtual void Start() {}      // once, before the first Update
  virtual void Update() {}     // every frame while active and enabled
  virtual void OnEnable() {}   // becomes active and enabled
  virtual void OnDisable() {}  // stops being active and enabled
  virtual void OnDestroy() {}  // just before it is freed

 private:
  friend class Node;
  friend class Scene;
  Node* _node = nullptr;
  bool _enabled = true;
  bool _started = false;
  bool _isBehaviour = false;
};

// A component that takes part in the update loop and can own routines.
class Behaviour : public Component {
 public:
  Behaviour();
  ~Behaviour() override;
  // Starts a routine now (it runs to its first wait) and keeps it until it ends or this dies.
  void StartRoutine(Routine routine);
  void StopAllRoutines();
  int RunningRoutines() const;

 private:
  std::vector<Routine, PoolAllocator<Routine>> _routines;
};

class Node : public Object {
 public:
  explicit Node(std::string name);
  ~Node() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  Node* Parent() const { return _parent; }
  // Moves this node under a new parent (nullptr = scene root). keepWorld keeps the world placement.
  void SetParent(Node* parent, bool keepWorld = false);
  size_t ChildCount() const { return _children.size(); }
  Node* Child(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
  Node* FindChild(std::string_view name) const;
  Node* CreateChild(std::string name);
  // Place among the parent's children (later siblings draw over earlier ones on a canvas).
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);  // clamped to the last place

  Vec3 LocalPosition() const { return _localPos; }
  void SetLocalPosition(Vec3 p);
  float LocalRotation() const { return _localRot; }  // degrees about z
  void SetLocalRotation(float degrees);
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 s);
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 p);
  float WorldRotation() const;  // degrees about z
  void SetWorldRotation(float degrees);
  const Affine2& WorldMatrix() const;  // local to world

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);
  template <typename T>
  T* GetComponent() const;

  void Destroy();  // at the end of the frame, children first
  bool IsDestroyed() const { return _destroyQueued; }

 private:
  friend class Scene;
  void AttachComponent(std::unique_ptr<Component> c);
  void MarkDirty();
  void NotifyActiveChange(bool wasActive, bool isActive);
  std::unique_ptr<Node> DetachChild(Node* child);

  std::string _name;
  Node* _parent = nullptr;
  std::vector<std::unique_ptr<Node>, PoolAllocator<std::unique_ptr<Node>>> _children;
  std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>> _components;
  Vec3 _localPos{};
  float _localRot = 0;
  Vec3 _localScale{1, 1, 1};
  mutable Affine2 _world{};
  mutable float _worldZ = 0;
  mutable bool _dirty = true;
  bool _activeSelf = true;
  bool _destroyQueued = false;
};

// Creates a node under parent, or as a root of the current scene.
Node* NewNode(std::string name, Node* parent = nullptr);

class Scene {
 public:
  Scene();
  ~Scene();
  static Scene* Current();

  Node* AddRoot(std::unique_ptr<Node> node);
  Node* Root(size_t i) const { return i < _roots.size() ? _roots[i].get() : nullptr; }

  // Phases of one frame, called by the app in this order.
  void StartAndUpdate();    // Start new components, then Update all in creation order
  void ResumeRoutines();    // seconds, next frame and condition waits
  void ResumeEndOfFrame();  // end-of-frame waits
  void FlushDestroyed();    // frees queued nodes, children first
  void Clear();             // destroys everything now (shutdown and tests)

  size_t NodeCount() const;  // every live node in the tree
  RoutineScheduler& Routines() { return _scheduler; }

 private:
  friend class Node;
  friend class Behaviour;
  void Register(Component* c);
  void Unregister(Component* c);
  void QueueDestroy(Node* n) { _destroyQueue.push_back(n); }
  void DestroyNow(Node* n);

  std::vector<std::unique_ptr<Node>> _roots;
  std::vector<Component*> _updatables;  // creation order; nulls compacted after the loop
  std::vector<Component*> _starting;
  std::vector<Component*> _startBuffer;  // swapped with _starting each frame, so neither reallocates
  std::vector<Node*> _destroyQueue;
  std::vector<Handle<Node>> _flushing;  // the queue being flushed, kept so flushing never allocates
  RoutineScheduler _scheduler;
  int _walking = 0;
  Scene* _previous = nullptr;
};

template <typename T, typename... Args>
T* Node::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = owned.get();
  AttachComponent(std::move(owned));
  return raw;
}

template <typename T>
T* Node::GetComponent() const {
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

}  // namespace plat
