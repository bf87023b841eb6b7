#pragma once

// How a product hands its table of embedded resources to the kit.
namespace kiln
{
    struct ArtSource
    {
        // Resource ids: zero-terminated UTF-8 strings. The value of this pointer is
        // the identity of the source; the shared art store is keyed by it.
        const char* const* names = nullptr;

        // The number of ids in `names`.
        int count = 0;

        // Returns a resource's bytes and, through sizeInBytes, their count; a null
        // result or a size of 0 or less means the resource is absent. The bytes are
        // static: the kit keeps pointers into them and never copies or frees them.
        const char* (*getNamedResource) (const char* resourceId, int& sizeInBytes) = nullptr;
    };
}
