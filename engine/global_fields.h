// The game's globals are named fields of one struct that the game defines; the world carries
// it without knowing any of its names. Every field starts at 0. The field list lets tools
// (the headless runner) read and set globals by name.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GlobalStore {
  public:
    virtual ~GlobalStore() = default;
    using Field = std::pair<std::string_view, double*>;
    virtual std::vector<Field> fields() = 0;

    double* find(std::string_view name) {
        for (auto& [field_name, value] : fields())
            if (field_name == name) return value;
        return nullptr;
    }
};

}  // namespace engine
