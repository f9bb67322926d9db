/*
 * Passes questions about diamond variants to a caller's forms list or, without one, to an
 * appraiser through a single request block. The answer to the begin query decides whether later
 * calls reach the appraiser at all. The same block serves begin, apply and release, so it has to
 * live as long as the enumeration.
 */
#include "appraise/VariantSources.h"

#include "document/GradingObject.h"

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
    release();
}

bool AppraiserVariantSource::open(GradingObject* appraiser, DIAMOND_PRICE* object, int classLimit, int command)
{
    release();
    appraiser_ = appraiser;
    diamond_ = object;
    classLimit_ = classLimit;
    request_ = FIXED_CUT_QUERY{};
    request_.group = classLimit;
    began_ = appraiser_ && appraiser_->queryExtra(&request_, command, diamond_) != 0;
    openKind_ = began_ ? VARIANTS_AFTER_FIRST_GROWTH : 0;
    return began_;
}

void AppraiserVariantSource::release()
{
    // Ends the enumeration with the diamond it was begun for, which must therefore still exist.
    // Clearing began_ afterwards lets the destructor run after an explicit release without a
    // second query.
    if (began_)
        appraiser_->queryExtra(&request_, KIND_SET_RELEASE, diamond_);
    began_ = false;
    openKind_ = 0;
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
    return forms_ ? forms_->kind() : openKind_;
}

VariantSource* AppraiserVariantSource::active(int classLimit)
{
    if (forms_)
        return forms_->active(classLimit);
    // Another class limit than the one the enumeration was begun with gets null.
    return began_ && classLimit == classLimit_ ? this : nullptr;
}
