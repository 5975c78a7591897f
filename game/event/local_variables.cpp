#include "game/event/local_variables.h"

#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_own_access.h"

using namespace variable_ids;

namespace {

// Event ids come from files; the sums are taken in 64 bits and wrap to 32.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(value); }

int32_t TranslateCommonId(const EventInterpreter& interpreter, int32_t id) {
  if (!In(id, kThisCommonFirst, kThisCommonLast)) return id;
  return Wrap(int64_t{kCommonSelfFirst} + int64_t{interpreter.commonEventId} * 100 + id % 100);
}

int32_t TranslateIntId(const EventInterpreter& interpreter, int32_t id) {
  if (In(id, kThisEventFirst, kThisEventLast)) {
    return Wrap(int64_t{kSelfFirst} + int64_t{interpreter.mapEventId} * 10 + id % 10);
  }
  if (In(id, kThisCharFirst, kThisCharLast)) {
    return Wrap(int64_t{kEventCoordFirst} + int64_t{interpreter.mapEventId} * 10 + id % 10);
  }
  return TranslateCommonId(interpreter, id);
}

// The store with the interpreter's map for one access. The override is
// cleared afterwards too: not every access uses it up.
class MapScope {
public:
  explicit MapScope(const EventInterpreter& interpreter) : store_(*TheVariableStore) {
    store_.mapOverride = interpreter.mapId;
  }
  ~MapScope() { store_.mapOverride = -1; }
  VariableStore& store() { return store_; }

private:
  VariableStore& store_;
};

}  // namespace

// The store's own variables take the short path with the interpreter's map
// (ReadOwnIntVariable); every other ID the full access through the scope.
int32_t GetLocalIntVariableOfOtherRanges(const EventInterpreter& interpreter, int32_t id) {
  VariableStore& store = *TheVariableStore;
  id = TranslateIntId(interpreter, id);
  int32_t value = 0;
  if (ReadOwnIntVariable(store, id, interpreter.mapId, &value)) return value;
  MapScope scope(interpreter);
  return ReadIntVariable(scope.store(), id);
}

void SetLocalIntVariableOfOtherRanges(const EventInterpreter& interpreter, int32_t id, int32_t value) {
  VariableStore& store = *TheVariableStore;
  id = TranslateIntId(interpreter, id);
  if (WriteOwnIntVariable(store, id, interpreter.mapId, value)) return;
  MapScope scope(interpreter);
  WriteIntVariable(scope.store(), id, value);
}

std::string GetLocalTextVariable(const EventInterpreter& interpreter, int32_t id) {
  MapScope scope(interpreter);
  return ReadTextVariable(scope.store(), TranslateCommonId(interpreter, id));
}

void SetLocalTextVariable(const EventInterpreter& interpreter, int32_t id, const std::string& text) {
  MapScope scope(interpreter);
  WriteTextVariable(scope.store(), TranslateCommonId(interpreter, id), text);
}

const std::string* FindLocalOwnText(const EventInterpreter& interpreter, int32_t id) {
  return ReadOwnText(*TheVariableStore, TranslateCommonId(interpreter, id));
}

std::string* LocalOwnTextPlace(const EventInterpreter& interpreter, int32_t id) {
  return OwnTextPlace(*TheVariableStore, TranslateCommonId(interpreter, id));
}
