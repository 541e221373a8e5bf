/*
 * Keeps a tree of nodes and drives the components attached to them through each frame. A node owns
 * its children and components, while the scene owns the roots and holds raw pointers to behaviours
 * in its start and update lists. Attaching a behaviour puts it in the first list, StartAndUpdate
 * moves it to the second, and the node's destructor takes it out. Setters mark a subtree's
 * transforms dirty and WorldMatrix rebuilds them when read. Destroy only queues a node for
 * FlushDestroyed to free.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/time.h"

namespace plat {
namespace {
Scene* g_current = nullptr;
}

// ---------------------------------------------------------------- Component

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  bool nodeActive = _node && _node->ActiveInHierarchy();
  _enabled = enabled;
  // On an inactive node only the flag changes; NotifyActiveChange reads it and calls OnEnable when
  // the node becomes active.
  if (!nodeActive) return;
  if (enabled)
    OnEnable();
  else
    OnDisable();
}

bool Component::ActiveAndEnabled() const { return _enabled && _node && _node->ActiveInHierarchy(); }

// ---------------------------------------------------------------- Behaviour

Behaviour::Behaviour() {}

Behaviour::~Behaviour() { StopAllRoutines(); }

void Behaviour::StartRoutine(Routine routine) {
  std::erase_if(_routines, [](const Routine& r) { return r.Done(); });
  if (routine.Done()) return;
  auto h = routine.Get();
  // The waits a routine queues copy the owner from its promise, so it must be set before the first
  // resume.
  h.promise().owner = this;
  _routines.push_back(std::move(routine));
  h.resume();
}

void Behaviour::StopAllRoutines() {
  // Queued waits hold raw handles into these frames, so they are cancelled before the frames are
  // destroyed. Awaited routines inherit the owner, so their waits go too.
  if (Scene* s = Scene::Current()) s->Routines().CancelOwner(this);
  _routines.clear();  // destroys the frames, and with them any routine they were awaiting
}

int Behaviour::RunningRoutines() const {
  int n = 0;
  for (const auto& r : _routines) n += r.Done() ? 0 : 1;
  return n;
}

// ---------------------------------------------------------------- Node

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
  // Children first, then own components in reverse order of attachment.
  _children.clear();
  Scene* scene = Scene::Current();
  bool active = ActiveInHierarchy();
  // Components are freed only after each has had OnDestroy, so a callback can still reach its
  // siblings on this node.
  for (auto it = _components.rbegin(); it != _components.rend(); ++it) {
    if (active && (*it)->_enabled) (*it)->OnDisable();
    (*it)->OnDestroy();
    if (scene) scene->Unregister(it->get());
  }
  _components.clear();
}

Node* NewNode(std::string name, Node* parent) {
  if (parent) return parent->CreateChild(std::move(name));
  return Scene::Current()->AddRoot(std::make_unique<Node>(std::move(name)));
}

Node* Node::CreateChild(std::string name) {
  auto child = std::make_unique<Node>(std::move(name));
  child->_parent = this;
  Node* raw = child.get();
  _children.push_back(std::move(child));
  return raw;
}

Node* Node::FindChild(std::string_view name) const {
  for (const auto& c : _children)
    if (c->_name == name) return c.get();
  return nullptr;
}

// Hands ownership to the caller, so dropping the result destroys the subtree. A node that is not a
// direct child gives nullptr.
std::unique_ptr<Node> Node::DetachChild(Node* child) {
  auto it = std::find_if(_children.begin(), _children.end(), [child](const auto& c) { return c.get() == child; });
  if (it == _children.end()) return nullptr;
  auto owned = std::move(*it);
  _children.erase(it);
  owned->_parent = nullptr;
  return owned;
}

void Node::SetParent(Node* parent, bool keepWorld) {
  if (parent == _parent) return;
  for (Node* p = parent; p; p = p->_parent)
    if (p == this) return;  // would make a cycle
  // World placement and active state are read while the old parent is still linked; after the move
  // they would describe the new place.
  Vec3 worldPos = WorldPosition();
  float worldRot = WorldRotation();
  bool wasActive = ActiveInHierarchy();
  Scene* scene = Scene::Current();
  std::unique_ptr<Node> self;
  if (_parent) {
    self = _parent->DetachChild(this);
  } else {
    auto& roots = scene->_roots;
    auto it = std::find_if(roots.begin(), roots.end(), [this](const auto& r) { return r.get() == this; });
    if (it != roots.end()) {
      self = std::move(*it);
      roots.erase(it);
    }
  }
  if (!self) return;
  if (parent) {
    self->_parent = parent;
    parent->_children.push_back(std::move(self));
  } else {
    scene->_roots.push_back(std::move(self));
  }
  MarkDirty();
  if (keepWorld) {
    SetWorldPosition(worldPos);
    SetWorldRotation(worldRot);
  }
  NotifyActiveChange(wasActive, ActiveInHierarchy());
}

size_t Node::SiblingIndex() const {
  if (!_parent) return 0;
  const auto& v = _parent->_children;
  auto it = std::find_if(v.begin(), v.end(), [this](const auto& c) { return c.get() == this; });
  return static_cast<size_t>(it - v.begin());
}

void Node::SetSiblingIndex(size_t index) {
  if (!_parent) return;
  auto& v = _parent->_children;
  const size_t from = SiblingIndex();
  // This node is in v, so size() - 1 cannot wrap. With A B C D, moving A to 2 rotates the first
  // three to give B C A D; moving D to 1 gives A D B C.
  const size_t to = std::min(index, v.size() - 1);
  if (from < to)
    std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
  else if (to < from)
    std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
}

void Node::MarkDirty() {
  if (_dirty) return;  // a dirty node's subtree is dirty already
  _dirty = true;
  for (auto& c : _children) c->MarkDirty();
}

void Node::SetLocalPosition(Vec3 p) {
  _localPos = p;
  MarkDirty();
}
void Node::SetLocalRotation(float degrees) {
  _localRot = degrees;
  MarkDirty();
}
void Node::SetLocalScale(Vec3 s) {
  _localScale = s;
  MarkDirty();
}

const Affine2& Node::WorldMatrix() const {
  if (!_dirty) return _world;
  Affine2 local = Affine2::Trs(_localPos.XY(), _localRot, {_localScale.x, _localScale.y});
  if (_parent) {
    // The recursive call cleans the ancestors first, which keeps a clean node from having a dirty
    // parent and makes the parent's _worldZ current for the next line.
    _world = _parent->WorldMatrix() * local;
    _worldZ = _parent->_worldZ + _localPos.z;
  } else {
    _world = local;
    _worldZ = _localPos.z;
  }
  _dirty = false;
  return _world;
}

Vec3 Node::WorldPosition() const {
  const Affine2& m = WorldMatrix();
  return {m.tx, m.ty, _worldZ};
}

void Node::SetWorldPosition(Vec3 p) {
  if (!_parent) {
    SetLocalPosition(p);
    return;
  }
  // WorldMatrix also refreshes the parent's _worldZ, used below: a parent at z 2 and a target z of
  // 5 store a local z of 3.
  const Affine2& pm = _parent->WorldMatrix();
  Vec2 local = pm.Inverse().Apply(p.XY());
  SetLocalPosition({local.x, local.y, p.z - _parent->_worldZ});
}

float Node::WorldRotation() const {
  float r = _localRot;
  for (Node* p = _parent; p; p = p->_parent) r += p->_localRot;
  return r;
}

// Under a parent whose world rotation is 30, asking for 90 stores 60.
void Node::SetWorldRotation(float degrees) { SetLocalRotation(degrees - (_parent ? _parent->WorldRotation() : 0.0f)); }

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->_parent)
    if (!n->_activeSelf) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (_activeSelf == active) return;
  bool was = ActiveInHierarchy();
  _activeSelf = active;
  NotifyActiveChange(was, ActiveInHierarchy());
}

void Node::NotifyActiveChange(bool wasActive, bool isActive) {
  if (wasActive == isActive) return;
  // Only this subtree's nodes that are themselves active change their state.
  for (auto& c : _components) {
    if (!c->_enabled) continue;
    if (isActive)
      c->OnEnable();
    else
      c->OnDisable();
  }
  for (auto& ch : _children)
    if (ch->_activeSelf) ch->NotifyActiveChange(wasActive, isActive);
}

void Node::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->_node = this;
  _components.push_back(std::move(c));
  // _node is set and the scene knows the component before Awake, which runs even on an inactive
  // node; OnEnable waits until the node is active.
  if (Scene* s = Scene::Current()) s->Register(raw);
  raw->Awake();
  if (ActiveInHierarchy() && raw->_enabled) raw->OnEnable();
}

void Node::Destroy() {
  // A second call queues nothing, and the node stays in the tree, updating as before, until the
  // flush.
  if (_destroyQueued) return;
  _destroyQueued = true;
  if (Scene* s = Scene::Current()) s->QueueDestroy(this);
}

// ---------------------------------------------------------------- Scene

Scene::Scene() : _previous(g_current) { g_current = this; }

Scene::~Scene() {
  // Clear runs while this scene is still current, because the node destructors unregister
  // components and cancel routines through Scene::Current(). Scenes nest like a stack, so the
  // newest must go first.
  Clear();
  g_current = _previous;
}

Scene* Scene::Current() { return g_current; }

Node* Scene::AddRoot(std::unique_ptr<Node> node) {
  node->_parent = nullptr;
  Node* raw = node.get();
  _roots.push_back(std::move(node));
  return raw;
}

void Scene::Register(Component* c) {
  c->_isBehaviour = dynamic_cast<Behaviour*>(c) != nullptr;
  if (c->_isBehaviour) _starting.push_back(c);  // plain components have no per-frame work
}

void Scene::Unregister(Component* c) {
  std::replace(_starting.begin(), _starting.end(), c, static_cast<Component*>(nullptr));
  // Slots are nulled, not erased, because an Update may free a component while the loop walks this
  // list by index.
  std::replace(_updatables.begin(), _updatables.end(), c, static_cast<Component*>(nullptr));
}

void Scene::StartAndUpdate() {
  ++_walking;
  // Start every component made since the last frame that is active now; others wait their turn.
  std::vector<Component*> nested;  // a walk inside a walk keeps its own list
  std::vector<Component*>& starting = _walking == 1 ? _startBuffer : nested;
  starting.clear();
  // After the swap _starting is empty, so components attached from within a Start gather there for
  // the next call.
  starting.swap(_starting);
  for (size_t i = 0; i < starting.size(); ++i) {
    Component* c = starting[i];
    if (!c) continue;
    if (!c->ActiveAndEnabled()) {
      _starting.push_back(c);
      continue;
    }
    c->_started = true;
    if (c->_isBehaviour) _updatables.push_back(c);
    c->Start();
  }
  for (size_t i = 0, n = _updatables.size(); i < n; ++i) {
    Component* c = _updatables[i];
    if (c && c->ActiveAndEnabled()) c->Update();
  }
  std::erase(_updatables, nullptr);
  --_walking;
}

void Scene::ResumeRoutines() { _scheduler.ResumeFrameWaits(Time::Now(), Time::FrameCount()); }
void Scene::ResumeEndOfFrame() { _scheduler.ResumeEndOfFrame(Time::FrameCount()); }

void Scene::DestroyNow(Node* n) {
  if (Node* p = n->Parent()) {
    p->DetachChild(n).reset();
  } else {
    auto it = std::find_if(_roots.begin(), _roots.end(), [n](const auto& r) { return r.get() == n; });
    if (it != _roots.end()) _roots.erase(it);
  }
}

void Scene::FlushDestroyed() {
  // A queued node may sit under another queued node; resolve by handles so nothing is freed twice.
  if (_destroyQueue.empty()) return;
  std::vector<Handle<Node>> queue;  // a flush from inside a flush (a destructor) keeps its own
  std::vector<Handle<Node>>& flushing = _flushing.empty() ? _flushing : queue;
  flushing.assign(_destroyQueue.begin(), _destroyQueue.end());
  // Emptied before the destroying starts, so nodes queued by a destructor wait for the next flush.
  _destroyQueue.clear();
  // With a parent and its child both queued, freeing the parent empties the child's handle, and
  // the child is skipped.
  for (auto& h : flushing)
    if (Node* n = h.Get()) DestroyNow(n);
  flushing.clear();
}

void Scene::Clear() {
  // The queue holds raw pointers to nodes about to be freed, so it goes first.
  _destroyQueue.clear();
  while (!_roots.empty()) _roots.pop_back();
  _starting.clear();
  _updatables.clear();
}

size_t Scene::NodeCount() const {
  size_t n = 0;
  std::vector<const Node*> stack;
  for (const auto& r : _roots) stack.push_back(r.get());
  while (!stack.empty()) {
    const Node* x = stack.back();
    stack.pop_back();
    ++n;
    for (size_t i = 0; i < x->ChildCount(); ++i) stack.push_back(x->Child(i));
  }
  return n;
}

}  // namespace plat
