// Store source 19: the stone's outer surface. The point and normal in eye
// coordinates, the Fresnel weight as the colour.
varying vec3 eyePoint;
varying vec3 eyeNormal;

void main()
{
    eyePoint = (gl_ModelViewMatrix * gl_Vertex).xyz;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
