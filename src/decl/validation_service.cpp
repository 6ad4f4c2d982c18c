#include "decl/validation_service.h"

#include <stdexcept>

namespace {

TEFacturaClientFactory &Factory() {
    static TEFacturaClientFactory factory;
    return factory;
}

}  // namespace

TEFacturaClientFactory SetEFacturaClientFactory(TEFacturaClientFactory factory) {
    TEFacturaClientFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

std::unique_ptr<TEFacturaValidationClient> CreateEFacturaValidationClient() {
    if (!Factory())
        throw std::runtime_error("No e-Factura client is registered.");
    return Factory()();
}
