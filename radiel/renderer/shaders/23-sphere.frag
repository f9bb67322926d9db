// Store source 23: the environment and the observer painted on the inside
// of the sphere: the panorama in the direction of the point (the view
// rotation undone, then the quarter turn about x), the observer's planes
// seen from the stone's centre in front of it; all times Alpha.
uniform mat4 LightMat;
uniform float Alpha;
uniform float ShowPanorama;
uniform float sin_minusHeadAngle;
uniform float cos_minusHeadAngle;
uniform samplerCube Panorama;
uniform sampler2D Observer;
uniform float Observer_Enable;
uniform float Observer_Brightness;
uniform vec3 Plane1_Center, Plane1_AxisX, Plane1_AxisY, Plane1_Norm;
uniform float Plane1_D;
uniform vec4 Plane1_Dimensions, Plane1_DimTexCoords;
uniform vec3 Plane2_Center, Plane2_AxisX, Plane2_AxisY, Plane2_Norm;
uniform float Plane2_D;
uniform vec4 Plane2_Dimensions, Plane2_DimTexCoords;
varying vec3 sphereDirection;

vec3 toPanorama(vec3 v)
{
    vec3 w = (vec4(v, 0.0) * LightMat).xyz;
    return vec3(w.x, cos_minusHeadAngle * w.y - sin_minusHeadAngle * w.z,
                sin_minusHeadAngle * w.y + cos_minusHeadAngle * w.z);
}

// Where the ray t d (t > 0) from the centre meets a plane N.x = D inside
// its extent: texture coordinates in xy and 1 in z, else z = 0.
vec3 onPlane(vec3 d, vec3 C, vec3 X, vec3 Y, vec3 N, float D, vec4 dims, vec4 tex)
{
    float denom = dot(N, d);
    if (abs(denom) < 1e-6)
        return vec3(0.0);
    float t = D / denom;
    if (t <= 0.0)
        return vec3(0.0);
    vec3 q = t * d - C;
    vec2 uv = vec2((dot(q, X) - dims.x) / dims.y, (dot(q, Y) - dims.z) / dims.w);
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        return vec3(0.0);
    return vec3(tex.x + uv.x * tex.y, tex.z + uv.y * tex.w, 1.0);
}

void main()
{
    vec3 d = normalize(sphereDirection);
    vec3 c = vec3(0.0);
    if (ShowPanorama > 0.5)
        c = textureCube(Panorama, toPanorama(d)).rgb;
    if (Observer_Enable > 0.5) {
        vec3 h1 = onPlane(d, Plane1_Center, Plane1_AxisX, Plane1_AxisY, Plane1_Norm, Plane1_D, Plane1_Dimensions,
                          Plane1_DimTexCoords);
        vec3 h2 = onPlane(d, Plane2_Center, Plane2_AxisX, Plane2_AxisY, Plane2_Norm, Plane2_D, Plane2_Dimensions,
                          Plane2_DimTexCoords);
        if (h1.z > 0.0) {
            vec4 s = texture2D(Observer, h1.xy);
            c = mix(c, s.rgb * Observer_Brightness, s.a);
        } else if (h2.z > 0.0) {
            vec4 s = texture2D(Observer, h2.xy);
            c = mix(c, s.rgb * Observer_Brightness, s.a);
        }
    }
    gl_FragColor = vec4(c * Alpha, 1.0);
}
