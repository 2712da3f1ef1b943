#pragma once
// One asset catalogue: the ordered map from an asset's path to the ten-letter key of its
// packaged copy. Each catalogue is a lazily built singleton that lives until the process ends;
// the first call of getInstance() fills it with the derived class's initInstance().

#include <cstddef>
#include <map>
#include <string>

template <typename Derived>
class ZMBaseCatalogue {
public:
    // Ascending path order, which is the order the first-run copy walks.
    using ResMap = std::map<std::string, std::string>;

    static Derived* getInstance() {
        static Derived* const instance = [] {
            auto* created = new Derived();
            created->initInstance();
            return created;
        }();
        return instance;
    }

    const ResMap& getResMap() const { return resMap_; }
    // The first-run copy empties the resolution catalogue it has used: it is not needed again.
    void clearResMap() { resMap_.clear(); }

protected:
    ZMBaseCatalogue() = default;

    struct Row {
        const char* path;
        const char* key;
    };
    template <std::size_t N>
    void insertAll(const Row (&rows)[N]) {
        for (const Row& row : rows) resMap_.emplace(row.path, row.key);
    }

    ResMap resMap_;
};
