// Store source 20: the sphere around the stone, seen from inside. Each
// vertex's normal is the direction from the stone towards it.
varying vec3 sphereDirection;

void main()
{
    sphereDirection = gl_Normal;
    gl_Position = ftransform();
}
