#!/usr/bin/perl
# Formats bench/run's raw results: one line per timed run, tab-separated
# (workload, interpreter@size, run, seconds, peak RSS in KB, status, note).
#
#   report.pl floor|header|summary RESULTS AWKS SIZE
#   report.pl row WORKLOAD RESULTS AWKS SIZE
use strict;
use warnings;

my $mode = shift @ARGV;
my $only = $mode eq 'row' ? shift @ARGV : undef;
my ($results, $awks, $size) = @ARGV;
my @awks = split ' ', $awks;
(my $workdir = $0) =~ s{[^/]*$}{work};

my %group;    # workloads reported apart from the mean
sub group_of {
    my ($w) = @_;
    return $group{$w} if exists $group{$w};
    my $g = '';
    if (open my $f, '<', "$workdir/$w.awk") {
        while (<$f>) { $g = $1 if /^# group: *(\S+)/ }
    }
    return $group{$w} = $g;
}

# runs{workload}{awk@size} = [ [secs, rss, status, note], ... ]
my (%runs, @order);
open my $in, '<', $results or die "report.pl: $results: $!\n";
while (<$in>) {
    chomp;
    my ($w, $a, $r, $secs, $rss, $status, $note) = split /\t/, $_, 7;
    push @order, $w unless $runs{$w};
    push @{ $runs{$w}{$a} }, [ $secs, $rss, $status, $note // '' ];
}

sub median {
    my @v = sort { $a <=> $b } @_;
    return undef unless @v;
    return @v % 2 ? $v[$#v / 2] : ($v[@v / 2 - 1] + $v[@v / 2]) / 2;
}

# -> (median seconds, peak RSS in MB, failure text or '')
sub stats {
    my ($w, $key) = @_;
    my $list = $runs{$w}{$key} or return;
    my @bad = grep { $_->[2] ne '0' || $_->[3] ne '' } @$list;
    if (@bad) {
        my $b = $bad[0];
        return (undef, undef, $b->[3] ne '' ? $b->[3] : "exit $b->[2]");
    }
    my ($peak) = sort { $b <=> $a } map { $_->[1] } @$list;
    return (median(map { $_->[0] } @$list), $peak / 1024, '');
}

sub geomean {
    return undef unless @_;
    my $s = 0;
    $s += log($_) for @_;
    return exp($s / @_);
}

sub ratio {
    my ($w) = @_;
    my ($tv) = stats($w, "vorn\@$size");
    my ($tm) = stats($w, "mawk\@$size");
    return undef unless defined $tv && defined $tm && $tm > 0;
    return $tv / $tm;
}

my $have_mawk = grep { $_ eq 'mawk' } @awks;
my $have_scale = grep { $runs{$_}{"vorn\@double"} } keys %runs;

if ($mode eq 'floor') {
    my ($wc) = stats('floor', "wc\@$size");
    my ($cat) = stats('floor', "cat\@$size");
    printf "floor of reading the text file: wc -l %.3f s, cat > /dev/null %.3f s\n\n", $wc // 0, $cat // 0;
}
elsif ($mode eq 'header') {
    my $h = sprintf '%-14s', 'workload';
    my %short = ('original-awk' => 'o-awk');
    $h .= sprintf ' %8s %7s', $short{$_} // $_, 'MB' for @awks;
    $h .= sprintf ' %10s', 'vorn/mawk' if $have_mawk;
    $h .= '  check';
    print "$h\n";
    print '-' x length($h), "\n";
}
elsif ($mode eq 'row') {
    my $w = $only;
    my $line = sprintf '%-14s', $w;
    my $vnote = '';
    for my $a (@awks) {
        my ($t, $mb, $fail) = stats($w, "$a\@$size");
        if (!defined $t) {
            $line .= sprintf ' %16s', $a eq 'vorn' ? 'FAIL' : 'failed';
            $vnote = $fail if $a eq 'vorn';
        }
        else {
            $line .= sprintf $t < 0.01 ? ' %8.5f %7.1f' : ' %8.3f %7.1f', $t, $mb;
        }
    }
    if ($have_mawk) {
        my $r = ratio($w);
        $line .= defined $r ? sprintf(' %10.2f', $r) : sprintf(' %10s', '-');
    }
    if ($runs{$w}{"vorn-M\@$size"}) {
        my ($t1) = stats($w, "vorn\@$size");
        my ($t2, $mb2, $fail2) = stats($w, "vorn-M\@$size");
        if (defined $t2) {
            $line .= sprintf '  -M/double %.2f (%.3f s)', $t2 / $t1, $t2 if $t1;
        } else {
            $vnote = "-M: $fail2" if $vnote eq '';
        }
    }
    if ($runs{$w}{"vorn\@double"}) {
        my ($t1) = stats($w, "vorn\@$size");
        my ($t2) = stats($w, "vorn\@double");
        $line .= sprintf '  2x/1x %.2f', $t2 / $t1 if $t1 && defined $t2;
    }
    $line .= $vnote eq '' ? '  ok' : "  $vnote";
    print "$line\n";
}
elsif ($mode eq 'summary') {
    my @ws = grep { $_ ne 'floor' } @order;
    my (@main, @regex, @failed, @memory, $worst, $worst_w);
    for my $w (@ws) {
        my ($tv, $mv, $fail) = stats($w, "vorn\@$size");
        push @failed, "$w: $fail" if !defined $tv;
        if ($runs{$w}{"vorn-M\@$size"} && defined $tv) {
            my ($tm2, $mm2, $fail2) = stats($w, "vorn-M\@$size");
            push @failed, "$w (-M): $fail2" if !defined $tm2;
        }
        my $r = ratio($w);
        if (defined $r) {
            if (group_of($w) eq 'regex') { push @regex, $r }
            else {
                push @main, $r;
                ($worst, $worst_w) = ($r, $w) if !defined $worst || $r > $worst;
            }
        }
        my ($tm, $mm) = stats($w, "mawk\@$size");
        if (defined $mv && defined $mm) {
            my $limit = $mm + 10 > 2 * $mm ? $mm + 10 : 2 * $mm;
            push @memory, sprintf('%s (%.1f MB, limit %.1f)', $w, $mv, $limit) if $mv > $limit;
        }
    }
    print "\n";
    if ($have_mawk) {
        my $g = geomean(@main);
        printf "geometric mean vorn/mawk: %s over %d workloads (without the regex filters and gsub)%s\n",
            defined $g ? sprintf('%.2f', $g) : '-', scalar @main,
            defined $worst ? sprintf('; highest %.2f (%s)', $worst, $worst_w) : '';
        my $gr = geomean(@regex);
        printf "geometric mean vorn/mawk, regex filters and gsub: %s over %d workloads\n",
            defined $gr ? sprintf('%.2f', $gr) : '-', scalar @regex;
        print "peak memory above max(mawk + 10 MB, 2 x mawk): ", (@memory ? join(', ', @memory) : 'none'), "\n";
    }
    my @peer;
    for my $w (@ws) {
        for my $a (grep { $_ ne "vorn" } @awks) {
            my ($t, $mb, $fail) = stats($w, "$a\@$size");
            push @peer, "$w with $a ($fail)" if defined $fail && $fail ne "";
        }
    }
    print "peers that failed: ", join("; ", @peer), "\n" if @peer;
    if (@failed) {
        printf "vorn failed %d of %d workloads: %s\n", scalar @failed, scalar @ws, join(", ", map { (split /:/)[0] } @failed);
    }
    else {
        printf "vorn gave the expected output on all %d workloads\n", scalar @ws;
    }
    exit(@failed ? 1 : 0);
}
