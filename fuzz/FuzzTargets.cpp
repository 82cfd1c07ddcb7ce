/*
 * Holds the one table pairing each target's name with its entry function, built on first use.
 */
#include "FuzzTargets.h"

namespace tesmyr::fuzz {

const QList<Target> &targets()
{
    static const QList<Target> all = {
        {"file_loader", fileLoader},
        {"markup_splice", markupSplice},
        {"markup_places", markupPlaces},
        {"address_rule", addressRule},
    };
    return all;
}

} // namespace tesmyr::fuzz
