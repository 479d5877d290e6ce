# input: none
# count: 300 30
# Floating-point arithmetic on variables: the escape-time count of a grid.
BEGIN {
    n = N ? N : 300
    for (py = 0; py < n; py++) {
        y = py * 2.4 / n - 1.2
        for (px = 0; px < n; px++) {
            x = px * 3.2 / n - 2.2
            zr = 0; zi = 0
            for (k = 0; k < 100 && zr*zr + zi*zi < 4; k++) {
                t = zr*zr - zi*zi + x
                zi = 2*zr*zi + y
                zr = t
            }
            s += k
        }
    }
    printf "%d %.6f %.6f\n", s, zr, zi
}
