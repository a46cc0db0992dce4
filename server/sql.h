// The one thing the two databases are asked to do: run a statement of the store's own text
// ("?" for each value) with its values bound, never written into the text, and give back its
// rows. The store's logic (store.cpp) is written once over it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

using SqlValue = std::variant<std::nullptr_t, std::string, double>;
using SqlRow = std::vector<std::optional<std::string>>;

class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    // Prepared once per connection, then bound and run; throws std::runtime_error on failure.
    virtual std::vector<SqlRow> run(std::string_view statement, const std::vector<SqlValue>& values = {}) = 0;
    virtual std::string_view begin_statement() const { return "BEGIN"; }
};

// Connections lent one at a time to whoever asks; the store's logic over them.
std::unique_ptr<class Store> store_over(std::vector<std::unique_ptr<SqlConnection>> connections);

}  // namespace server
