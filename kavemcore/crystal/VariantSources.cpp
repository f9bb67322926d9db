/*
 * Offers a set of variants that comes either from another source, to which the calls are
 * forwarded, or from an appraiser. In the second case the constructor gathers the set, apply picks
 * from it and the destructor releases it. These steps share request_, so it must stay intact
 * between them.
 */
#include "crystal/VariantSources.h"

#include "appraise/GradingObject.h"

AppraiserVariantSource::AppraiserVariantSource(VariantSource* forms, GradingObject* appraiser,
                                               DIAMOND_PRICE* diamond, int classLimit)
    : forms_(forms), appraiser_(appraiser), diamond_(diamond), classLimit_(classLimit)
{
    if (forms_ || !appraiser_)
        return;
    request_.group = classLimit;
    began_ = appraiser_->queryExtra(&request_, KIND_SET_VORN, diamond_) != 0;
}

AppraiserVariantSource::~AppraiserVariantSource()
{
    if (began_)
        appraiser_->queryExtra(&request_, KIND_SET_RELEASE, diamond_);
}

int32_t AppraiserVariantSource::count()
{
    if (forms_)
        return forms_->count();
    return began_ ? request_.matchCount : 0;
}

bool AppraiserVariantSource::apply(DIAMOND_PRICE* diamond, int index)
{
    if (forms_)
        return forms_->apply(diamond, index);
    if (!began_)
        return false;
    request_.chosen = index;
    return appraiser_->queryExtra(&request_, KIND_SET_APPLY, diamond) != 0;
}

int32_t AppraiserVariantSource::kind()
{
    return forms_ ? forms_->kind() : 0;
}

VariantSource* AppraiserVariantSource::active(int classLimit)
{
    if (forms_)
        return forms_->active(classLimit);
    // The own set was gathered for one class limit, so a request for a different limit gets null.
    return began_ && classLimit == classLimit_ ? this : nullptr;
}
