// Store source 21: the radiance a light path carries out of a facet, from
// the panorama, paper and observer it sees (FLAG_0 to FLAG_3), weighted by
// Alpha. In the dispersion modes (WaveLengthIndex >= 0) only the sample's
// part: the light's share at that wavelength (RGBtry) as its RGB (RGBi).
uniform float Alpha;
uniform float WaveLengthIndex;
uniform vec3 RGBtry;
uniform vec3 RGBi;
varying vec3 exitPoint;
varying vec3 exitDirection;
uniform mat4 LightMat;
#if defined(FLAG_0) || defined(FLAG_2)
uniform float sin_minusHeadAngle;
uniform float cos_minusHeadAngle;
#endif
#ifdef FLAG_0
uniform samplerCube Panorama;
#ifdef FLAG_3
uniform float PanoramaSphereRadius2;
#endif
#endif
#ifdef FLAG_1
uniform sampler2D Observer;
uniform float Observer_Brightness;
uniform vec3 Plane1_Center, Plane1_AxisX, Plane1_AxisY, Plane1_Norm;
uniform float Plane1_D;
uniform vec4 Plane1_Dimensions, Plane1_DimTexCoords;
uniform vec3 Plane2_Center, Plane2_AxisX, Plane2_AxisY, Plane2_Norm;
uniform float Plane2_D;
uniform vec4 Plane2_Dimensions, Plane2_DimTexCoords;
#endif
#ifdef FLAG_2
uniform sampler2D Paper;
uniform float Plane3_Enable;
uniform vec3 Plane3_Center, Plane3_AxisX, Plane3_AxisY, Plane3_Norm;
uniform float Plane3_D;
uniform vec4 Plane3_Dimensions, Plane3_DimTexCoords;
uniform float Paper_Brightness;
uniform vec3 PaperLighting;
#endif

#if defined(FLAG_0) || defined(FLAG_2)
// A scene direction in the panorama's frame: the view rotation undone,
// then the quarter turn about x.
vec3 toPanorama(vec3 v)
{
    vec3 w = (vec4(v, 0.0) * LightMat).xyz;
    return vec3(w.x, cos_minusHeadAngle * w.y - sin_minusHeadAngle * w.z,
                sin_minusHeadAngle * w.y + cos_minusHeadAngle * w.z);
}
#endif

// Where the ray o + t d (t > 0) meets a plane N.x = D inside its extent:
// the texture coordinates in xy and 1 in z, else z = 0.
vec3 onPlane(vec3 o, vec3 d, vec3 C, vec3 X, vec3 Y, vec3 N, float D, vec4 dims, vec4 tex)
{
    float denom = dot(N, d);
    if (abs(denom) < 1e-6)
        return vec3(0.0);
    float t = (D - dot(N, o)) / denom;
    if (t <= 0.0)
        return vec3(0.0);
    vec3 q = o + t * d - C;
    vec2 uv = vec2((dot(q, X) - dims.x) / dims.y, (dot(q, Y) - dims.z) / dims.w);
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        return vec3(0.0);
    return vec3(tex.x + uv.x * tex.y, tex.z + uv.y * tex.w, 1.0);
}

// The radiance arriving along the ray from o in direction d (scene
// coordinates): the panorama, the paper under the stone, the observer.
vec3 radiance(vec3 o, vec3 d)
{
    vec3 c = vec3(0.0);
#if defined(FLAG_0) || defined(FLAG_2)
    vec3 po = toPanorama(o);
    vec3 pd = toPanorama(d);
#endif
#ifdef FLAG_0
    vec3 dir = pd;
#ifdef FLAG_3
    float b = dot(po, pd);
    float disc = b * b - (dot(po, po) - PanoramaSphereRadius2);
    if (disc > 0.0)
        dir = po + (sqrt(disc) - b) * pd;
#endif
    c = textureCube(Panorama, dir).rgb;
#endif
#ifdef FLAG_2
    if (Plane3_Enable > 0.5) {
        vec3 hit = onPlane(po, pd, Plane3_Center, Plane3_AxisX, Plane3_AxisY, Plane3_Norm, Plane3_D,
                           Plane3_Dimensions, Plane3_DimTexCoords);
        if (hit.z > 0.0)
            c = texture2D(Paper, hit.xy).rgb * PaperLighting * Paper_Brightness;
    }
#endif
#ifdef FLAG_1
    vec3 h1 = onPlane(o, d, Plane1_Center, Plane1_AxisX, Plane1_AxisY, Plane1_Norm, Plane1_D, Plane1_Dimensions,
                      Plane1_DimTexCoords);
    vec3 h2 = onPlane(o, d, Plane2_Center, Plane2_AxisX, Plane2_AxisY, Plane2_Norm, Plane2_D, Plane2_Dimensions,
                      Plane2_DimTexCoords);
    if (h1.z > 0.0) {
        vec4 s = texture2D(Observer, h1.xy);
        c = mix(c, s.rgb * Observer_Brightness, s.a);
    } else if (h2.z > 0.0) {
        vec4 s = texture2D(Observer, h2.xy);
        c = mix(c, s.rgb * Observer_Brightness, s.a);
    }
#endif
    return c;
}

void main()
{
    vec3 c = radiance(exitPoint, normalize(exitDirection));
    if (WaveLengthIndex >= 0.0)
        c = dot(c, RGBtry) * RGBi;
    gl_FragColor = vec4(c * Alpha, 1.0);
}
