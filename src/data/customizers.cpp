/*
 * Keeps each registered component class name in a string list and, at the same index in a parallel
 * vector, the factories registered for that class; registration grows both together and lookup
 * uses exact name matching.
 */
#include "data/customizers.h"

void TQuorGlobalCustomizersManager::RegisterCustomizer(const QString &componentClass,
                                                       TQuorCustomizerClass customizerClass, bool) {
    // An empty factory is dropped, so GetCustomizers never returns one that cannot be called.
    if (!customizerClass)
        return;
    qsizetype position = FObjectClasses.indexOf(componentClass);
    if (position < 0) {
        FObjectClasses << componentClass;
        position = FObjectClasses.size() - 1;
    }
    // Keeps the vector aligned with the name list: the third new class gets position 2, and the
    // vector grows to size 3 if it is shorter.
    if (static_cast<std::size_t>(position) >= FCustomizersList.size())
        FCustomizersList.resize(static_cast<std::size_t>(position) + 1);
    FCustomizersList[static_cast<std::size_t>(position)].push_back(std::move(customizerClass));
}

TQuorCustomizerClasses TQuorGlobalCustomizersManager::GetCustomizers(const QString &componentClass) const {
    const qsizetype position = FObjectClasses.indexOf(componentClass);
    // The size check also covers a listed name whose slot is missing; the entry is returned by
    // value, as a copy.
    if (position < 0 || static_cast<std::size_t>(position) >= FCustomizersList.size())
        return {};
    return FCustomizersList[static_cast<std::size_t>(position)];
}

TQuorGlobalCustomizersManager &GlobalCustomizersManager() {
    static TQuorGlobalCustomizersManager manager;
    return manager;
}
