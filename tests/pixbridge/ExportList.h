// The kit names pixbridge.so exports, as the gateway's documentation lists
// them: the first half (memory, arithmetic, conversion, copies) and the
// second (filters, geometry, statistics, segmentation, wavelets).
#pragma once

#include <string>
#include <vector>

// The list is a static inside an inline function, so the whole program shares one copy however
// many sources include this header. It is built on the first call, and the language makes that
// first call sound even when several threads arrive together. Callers get a const reference, so
// nothing is copied.
inline const std::vector<std::string>& firstHalfExports()
{
    // The names are plain text that the compiler can't check against any declaration, so a
    // misspelt one shows only when it is looked up. A comma left out between two literals also
    // compiles: it joins them into one long name and makes the list one entry shorter. The names
    // stay close to alphabetical order within their prefixes, which makes a gap or a double easier
    // to see.
    static const std::vector<std::string> names = {
        "ippFree", "ippSetNumThreads", "ippStaticInit", "ippiAbs_16s_C1IR", "ippiAbs_32f_C1IR", "ippiAbs_32f_C1R",
        "ippiAbsDiff_8u_C1R", "ippiAbsDiffC_16u_C1R", "ippiAdd_16s_C1IRSfs", "ippiAdd_16s_C1RSfs",
        "ippiAdd_16u_C1IRSfs", "ippiAdd_32f_C1IMR", "ippiAdd_32f_C1IR", "ippiAdd_32f_C1R", "ippiAdd_32f_C3IR",
        "ippiAddC_16s_C1RSfs", "ippiAddC_16u_C1IRSfs", "ippiAddC_32f_C1IR", "ippiAddC_32f_C1R",
        "ippiAddProduct_32f_C1IR", "ippiAddWeighted_8u32f_C1IR", "ippiAnd_8u_C1IR", "ippiAnd_8u_C1R",
        "ippiCompare_32f_C1R", "ippiCompare_32f_C3R", "ippiCompare_8u_C3R", "ippiCompareC_16s_C1R",
        "ippiCompareC_16u_C1R", "ippiCompareC_32f_C1R", "ippiCompareC_8u_C1R", "ippiConvert_16s32f_C1R",
        "ippiConvert_16u32f_C1R", "ippiConvert_16u8u_C1R", "ippiConvert_32f16s_C1R", "ippiConvert_32f8u_C1RSfs",
        "ippiConvert_32f8u_C3R", "ippiConvert_32s32f_C1R", "ippiConvert_8u16s_C1R", "ippiConvert_8u16u_C1R",
        "ippiConvert_8u32f_C1R", "ippiConvert_8u32f_C3R", "ippiCopy_16s_C1R", "ippiCopy_32f_C1C3R",
        "ippiCopy_32f_C1MR", "ippiCopy_32f_C1R", "ippiCopy_32f_C3MR", "ippiCopy_32f_C3P3R", "ippiCopy_32f_C3R",
        "ippiCopy_32f_P3C3R", "ippiCopy_8u_C1C3R", "ippiCopy_8u_C1R", "ippiCopy_8u_C3P3R", "ippiCopy_8u_C3R",
        "ippiCopy_8u_P3C3R", "ippiCopyReplicateBorder_16u_C1R", "ippiCopyReplicateBorder_32f_C3R",
        "ippiCopyReplicateBorder_32s_C1IR", "ippiCopyReplicateBorder_32s_C1R", "ippiCopyReplicateBorder_8u_C1IR",
        "ippiCopyReplicateBorder_8u_C1R", "ippiDiv_32f_C1IR", "ippiDiv_32f_C1R", "ippiDiv_32f_C3R",
        "ippiDivC_16s_C1IRSfs", "ippiDivC_32f_C1IR", "ippiDivC_32f_C1R", "ippiFree", "ippiGammaFwd_32f_C3IR",
        "ippiLUT_32f_C1IR", "ippiLUT_Linear_32f_C1IR", "ippiLUT_Linear_8u_C1IR", "ippiLUT_Linear_8u_C3IR",
        "ippiLUTPalette_16u_C1R", "ippiLUTPalette_8u_C1R", "ippiLUTPalette_8u_C3R", "ippiLn_32f_C1IR",
        "ippiLn_32f_C1R", "ippiMalloc_16s_C1", "ippiMalloc_16u_C1", "ippiMalloc_32f_C1", "ippiMalloc_32f_C3",
        "ippiMalloc_32s_C1", "ippiMalloc_8u_C1", "ippiMalloc_8u_C3", "ippiMax_16s_C1R", "ippiMax_16u_C1R",
        "ippiMax_32f_C1R", "ippiMaxEvery_8u_C1IR", "ippiMin_16s_C1R", "ippiMin_16u_C1R", "ippiMin_32f_C1R",
        "ippiMin_8u_C1R", "ippiMinEvery_32f_C1IR", "ippiMinMax_32f_C1R", "ippiMirror_8u_C3IR", "ippiMul_32f_C1IR",
        "ippiMul_32f_C3IR", "ippiMulC_16s_C1IRSfs", "ippiMulC_32f_C1IR", "ippiMulC_32f_C1R", "ippiMulC_32f_C3IR",
        "ippiMulC_8u_C1IRSfs", "ippiNot_8u_C1R", "ippiOr_8u_C1IR", "ippiOr_8u_C1R", "ippiRGBToGray_16s_C3C1R",
        "ippiRGBToGray_16u_C3C1R", "ippiRGBToGray_32f_C3C1R", "ippiRGBToGray_8u_C3C1R", "ippiRShiftC_8u_C1IR",
        "ippiSet_16s_C1R", "ippiSet_16u_C1MR", "ippiSet_32f_C1MR", "ippiSet_32f_C1R", "ippiSet_32f_C3R",
        "ippiSet_32s_C1R", "ippiSet_8u_C1MR", "ippiSet_8u_C1R", "ippiSet_8u_C3R", "ippiSqr_16s_C1IRSfs",
        "ippiSqrt_16s_C1IRSfs", "ippiSub_16s_C1RSfs", "ippiSub_32f_C1IR", "ippiSub_32f_C1R", "ippiSub_32f_C3IR",
        "ippiSubC_32f_C1IR", "ippiSubC_32f_C1R", "ippiSubC_32f_C3IR", "ippiSwapChannels_32f_C3R",
        "ippiSwapChannels_8u_C3R", "ippiThreshold_GTVal_16u_C1IR", "ippiThreshold_LTValGTVal_32f_C1IR",
        "ippiToneMapLinear_32f8u_C1R", "ippiXor_8u_C1IR", "ippiXor_8u_C1R", "ippsFree", "ippsMalloc_16s",
        "ippsMalloc_32f", "ippsMalloc_8u", "ippsSet_16s", "ippsSet_8u",
    };
    // The vector lives until the program's statics are destroyed, so callers may keep the
    // reference or pointers to its strings.
    return names;
}

// Built and shared in the same way as the first list. No name stands in both, and a new one must
// go into just one of them, because gatewayExports joins the two without looking for doubles.
inline const std::vector<std::string>& secondHalfExports()
{
    // Many of these functions come in families whose members are of use only together. The forward
    // wavelet transform, for example, has an entry that does the work and others that allocate its
    // state, give the size of its buffer and free the state. When a family is added or removed,
    // all its entries have to be changed together.
    static const std::vector<std::string> names = {
        "ippiConvFull_32f_C1R", "ippiDilate_8u_C1R", "ippiDilate3x3_8u_C1IR", "ippiDistanceTransform_3x3_8u16u_C1R",
        "ippiDotProd_8u64f_C1R", "ippiErode_8u_C1R", "ippiErode3x3_8u_C1IR", "ippiErode3x3_8u_C1R",
        "ippiFastMarching_8u32f_C1R", "ippiFastMarchingGetBufferSize_8u32f_C1R", "ippiFilterBilateral_8u_C1R",
        "ippiFilterBilateralGetBufSize_8u_C1R", "ippiFilterBilateralInit_8u_C1R", "ippiFilterBox_16u_C1IR",
        "ippiFilterBox_32f_C1IR", "ippiFilterColumn_16s_C1R", "ippiFilterColumn_8u_C1R", "ippiFilterGauss_8u_C1R",
        "ippiFilterGaussBorder_32f_C1R", "ippiFilterGaussGetBufferSize_32f_C1R", "ippiFilterMax_32f_C1R",
        "ippiFilterMedian_16u_C1R", "ippiFilterMedian_8u_C1R", "ippiFilterRow_16s_C1R", "ippiFilterRow_8u_C1R",
        "ippiFilterSobelHoriz_8u16s_C1R", "ippiFilterSobelHorizBorder_32f_C1R",
        "ippiFilterSobelHorizGetBufferSize_32f_C1R", "ippiFilterSobelVert_8u16s_C1R",
        "ippiFilterSobelVertBorder_32f_C1R", "ippiFilterSobelVertGetBufferSize_32f_C1R", "ippiGetCentralMoment_64f",
        "ippiGetDistanceTransformMask_32s", "ippiGetSpatialMoment_64f", "ippiHistogramEven_8u_C1R",
        "ippiHistogramRange_32f_C1R", "ippiInpaint_8u_C1R", "ippiInpaintFree_8u_C1R", "ippiInpaintInitAlloc_8u_C1R",
        "ippiLabelMarkers_16u_C1IR", "ippiLabelMarkers_8u_C1IR", "ippiLabelMarkersGetBufferSize_16u_C1R",
        "ippiLabelMarkersGetBufferSize_8u_C1R", "ippiMean_16u_C1MR", "ippiMean_32f_C1R", "ippiMean_StdDev_32f_C1R",
        "ippiMomentFree_64f", "ippiMomentInitAlloc_64f", "ippiMoments64f_8u_C1R", "ippiPyrDown_Gauss5x5_32f_C3R",
        "ippiPyrDownGetBufSize_Gauss5x5", "ippiPyrUp_Gauss5x5_32f_C3R", "ippiPyrUpGetBufSize_Gauss5x5",
        "ippiResize_32f_C1R", "ippiResize_8u_C1R", "ippiResize_8u_C3R", "ippiResizeGetBufSize",
        "ippiResizeSqrPixel_32f_C1R", "ippiResizeSqrPixel_8u_C3R", "ippiSum_8u_C1R", "ippiSum_8u_C3R",
        "ippiWTFwd_32f_C1R", "ippiWTFwdFree_32f_C1R", "ippiWTFwdGetBufSize_C1R", "ippiWTFwdInitAlloc_32f_C1R",
        "ippiWTInv_32f_C1R", "ippiWTInvFree_32f_C1R", "ippiWTInvGetBufSize_C1R", "ippiWTInvInitAlloc_32f_C1R",
    };
    return names;
}

// Returns a new vector by value on each call, so a caller may sort or change it without touching
// the two shared lists. The price is a copy of every string, which makes it better to call once
// and keep the result than to call inside a loop.
inline std::vector<std::string> gatewayExports()
{
    // Declared as a value and not as a reference, so this copies the first list. The insert below
    // then grows the copy and leaves the original alone.
    std::vector<std::string> all = firstHalfExports();
    // begin() and end() come from two separate calls, and they form a valid range only because
    // both calls return a reference to the same static vector. If secondHalfExports returned by
    // value, they would belong to two different temporaries.
    all.insert(all.end(), secondHalfExports().begin(), secondHalfExports().end());
    return all;
}
